import QtQuick
import Voxline.ContactBook

// The dialog-transfer sheet: the employees of the book; a row's dialog-transfer
// button opens the dialog-transfer modal for that employee.
// Properties: number, callerContext, parentBloc, dialogId.
BookPickerSheet {
    objectName: "transferDialogSheet"
    title: qsTr("Transfer dialog")
    transferDialog: true
}
