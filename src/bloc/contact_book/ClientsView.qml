import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.ContactBook

// The clients tab: the search field over the mini-CRM clients, paged at the
// end of the list (also while a first page does not fill a tall view), one
// row open at a time; the empty page when the project has no client and
// nothing is searched, "Nothing found" under the field when a search has no match.
// Properties: book (ContactBookView), model (ContactBookModel), actions (TileActions).
Item {
    id: root
    objectName: "ClientsView"
    required property var book
    required property var model
    required property var actions
    readonly property bool empty: model.totalClients === 0 && model.search === "" && model.searchText === ""

    EmptyPage {
        objectName: "clientsEmpty"
        anchors.fill: parent
        visible: root.empty
        text: QT_TR_NOOP("The list of clients is empty. Add the client to your Zavotel project or contact the administrator.")
    }
    BookSearch {
        id: search
        objectName: "clientsSearch"
        visible: !root.empty
        model: root.model
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
    }
    ListView {
        id: list
        objectName: "clientsList"
        visible: !root.empty
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: root.model.clientsShown ? root.model.clients : null
        property string openKey
        delegate: ClientRow {
            width: list.width
            book: root.book
            bookModel: root.model
            actions: root.actions
            open: list.openKey === key
            onToggled: list.openKey = (list.openKey === key ? "" : key)
        }
        footer: Item {
            width: list.width
            height: root.model.hasMoreClients || !root.model.clientsShown ? 56 : 0
            CircularIndicator {
                objectName: "clientsPaging"
                visible: parent.height > 0
                anchors.centerIn: parent
            }
        }
        // The end of the list asks for the next page; so does a first page that does not fill the view.
        function checkEnd() {
            // Only over the rows of the shown book: a list still empty (its book just came,
            // its rows not yet) stands "at its end" and would ask for a page nobody reached.
            if (!visible || !root.model.hasMoreClients || !root.model.clientsShown || count === 0) return
            // Rows just added are laid out at the next frame: until then the content height
            // and the end are those of the list before them, and a first page "ends" at once.
            forceLayout()
            if (contentHeight <= height + 1 || atYEnd) root.model.fetchNextPage()
        }
        onAtYEndChanged: if (atYEnd) checkEnd()
        onContentHeightChanged: Qt.callLater(checkEnd)
        onHeightChanged: Qt.callLater(checkEnd)
        Connections { target: root.model; function onChanged() { Qt.callLater(list.checkEnd) } }
    }
    NoDataView {
        objectName: "clientsNothingFound"
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 4 }
        visible: !root.empty && root.model.search !== "" && root.model.clientsShown && list.count === 0
                 && !root.model.hasMoreClients
        text: qsTr("Nothing found")
    }
}
