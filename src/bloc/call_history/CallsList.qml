import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.CallHistory

// One tab of the call history: the empty page, or the rows with a separator
// between them. One row is open at a time.
// Properties: kind ("my" or "missed"), model (the tab's list model),
// emptyText (translation key), page (the call-history page).
Item {
    id: list
    property string kind
    property var model: null
    property string emptyText
    property var page: null
    property string openKey: ""
    readonly property alias listView: rows

    EmptyPage {
        anchors.fill: parent
        visible: list.model !== null && list.model.count === 0
        text: list.emptyText
    }
    ListView {
        id: rows
        objectName: list.objectName + "Rows"
        anchors.fill: parent
        visible: list.model !== null && list.model.count > 0
        clip: true
        model: list.model
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        delegate: CallRow {
            width: rows.width
            kind: list.kind
            open: list.openKey !== "" && list.openKey === key
            page: list.page
            onToggled: list.openKey = list.openKey === key ? "" : key
        }
    }
}
