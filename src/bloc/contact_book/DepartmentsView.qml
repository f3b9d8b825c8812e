import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// The departments tab: the search field over the departments (filtered
// locally by name or extension); the empty page when there are none and
// nothing is searched. Each row ends with the mode's button.
// Properties: book (ContactBookView), model (ContactBookModel), actions (TileActions).
Item {
    id: root
    objectName: "DepartmentsView"
    required property var book
    required property var model
    required property var actions
    readonly property bool empty: model.departments.count === 0 && model.search === "" && model.searchText === ""

    EmptyPage {
        objectName: "departmentsEmpty"
        anchors.fill: parent
        visible: root.empty
        text: QT_TR_NOOP("This list of departments is empty. Add the department to your Zavotel project or contact the administrator.")
    }
    BookSearch {
        id: search
        objectName: "departmentsSearch"
        visible: !root.empty
        model: root.model
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
    }
    ListView {
        id: list
        objectName: "departmentsList"
        visible: !root.empty
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: root.model.departments
        delegate: ItemDelegate {
            id: row
            required property var record
            required property string key
            objectName: "departmentRow_" + record.extensionNumber
            width: list.width
            height: 60
            hoverEnabled: false
            contentItem: RowLayout {
                spacing: 12
                AvatarButton { name: row.record.name; fill: Styles.orange }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        objectName: "departmentName"
                        Layout.fillWidth: true
                        text: Helpers.isolated(Helpers.ellipsis(row.record.name, Styles.ellipsisFullName))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Styles.fontSizeMedium
                        color: "#DE000000"
                        HoverHandler { id: nameHover }
                        // Only a name the row cuts: a whole one would be read twice, over the next rows.
                        PlainToolTip {
                            visible: nameHover.hovered && (parent.truncated
                                     || Helpers.ellipsis(row.record.name, Styles.ellipsisFullName) !== row.record.name)
                            text: row.record.name
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: Helpers.isolated(root.model.host)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Styles.fontSizeSmall
                        color: Styles.secondaryText
                    }
                }
                TileActionButton {
                    objectName: "departmentAction"
                    actions: root.actions
                    number: row.record.extensionNumber
                    callerContext: root.book.callerContext
                    transfer: root.book.transfer
                    closeAfterCall: root.book.closeAfterCall
                    afterAction: root.book.closeBook
                }
            }
            background: Item {
                ListSeparator { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
            }
        }
    }
}
