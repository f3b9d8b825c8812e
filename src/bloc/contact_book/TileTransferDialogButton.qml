import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The dialog-transfer button of an employee row: hands the open messenger
// dialog to that employee through the chat's transfer modal, which the chat
// screen that opened the book provides (callerContext.transferDialogModal).
// Enabled only with a dialog id and the employee's messenger id.
// Properties: dialogId, toManagerId, toManagerFio, callerContext, parentBloc, disabled.
ToolButton {
    id: button
    property string dialogId
    property string toManagerId
    property string toManagerFio
    property var callerContext: null
    property var parentBloc: null
    property bool disabled: false
    readonly property bool canTransfer: !disabled && dialogId !== "" && toManagerId !== ""
    enabled: canTransfer
    implicitWidth: 44
    implicitHeight: 44
    icon.source: AppIcons.popupMenuIcon("transfer_dialog")
    icon.color: canTransfer ? "black" : "#9E9E9E"
    icon.width: 24
    icon.height: 24
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Transfer dialog")
    onClicked: {
        if (callerContext && typeof callerContext.transferDialogModal === "function")
            callerContext.transferDialogModal(button, dialogId, parentBloc, toManagerFio, toManagerId)
    }
}
