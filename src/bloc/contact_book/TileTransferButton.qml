import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.ContactBook

// The transfer button at the end of a row: blind-transfers the active call to
// the row's number. It is enabled only while a transfer can really go: a call
// talks and the number is not the user's own extension; a press says
// "Transfer to <number>", transfers, and closes what the book was opened in.
// Properties: actions (TileActions), number, enabled (the row's own rule),
// afterAction (called after the transfer: closes the sheet or page).
ToolButton {
    id: button
    property var actions: null
    property string number
    property bool rowEnabled: true
    property var afterAction: null
    readonly property bool canTransfer: rowEnabled && !!actions && actions.talking
                                        && actions.canTransferTo(number)
    enabled: canTransfer
    implicitWidth: 44
    implicitHeight: 44
    icon.source: AppIcons.popupMenuIcon("transfer_call")
    icon.color: canTransfer ? "black" : "#9E9E9E"
    icon.width: 24
    icon.height: 24
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Transfer call")
    onClicked: {
        if (!actions || !actions.transfer(number)) return
        // "Transfer to " and the number, as written
        SnackBarInfo.show(button, "Transfer to " + number)
        if (typeof afterAction === "function") afterAction()
    }
}
