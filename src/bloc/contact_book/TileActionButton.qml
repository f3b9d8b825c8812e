import QtQuick
import Voxline.ContactBook

// The end button of an employee or department row, by the book's mode: the
// transfer button, the dialog-transfer button, or the call button.
// Properties: actions, number, callerContext, transfer, closeAfterCall,
// transferDialog, transferDialogDisabled, disabled, dialogId, toManagerId,
// toManagerFio, parentBloc, afterAction (called after a
// transfer, or after a call when closeAfterCall: closes the book).
Loader {
    id: root
    property var actions: null
    property string number
    property var callerContext: null
    property bool transfer: false
    property bool closeAfterCall: false
    property bool transferDialog: false
    property bool transferDialogDisabled: false
    property bool disabled: false
    property string dialogId
    property string toManagerId
    property string toManagerFio
    property var parentBloc: null
    property var afterAction: null
    sourceComponent: transfer ? transferButton : (transferDialog ? dialogButton : callButton)
    Component {
        id: transferButton
        TileTransferButton {
            objectName: "tileTransferButton"
            actions: root.actions; number: root.number; rowEnabled: !root.disabled
            afterAction: root.afterAction
        }
    }
    Component {
        id: dialogButton
        TileTransferDialogButton {
            objectName: "tileTransferDialogButton"
            dialogId: root.dialogId; toManagerId: root.toManagerId; toManagerFio: root.toManagerFio
            callerContext: root.callerContext; parentBloc: root.parentBloc; disabled: root.transferDialogDisabled
        }
    }
    Component {
        id: callButton
        TileCallButton {
            objectName: "tileCallButton"
            actions: root.actions; number: root.number; disabled: root.disabled
            closeAfterCall: root.closeAfterCall
            afterAction: root.afterAction
        }
    }
}
