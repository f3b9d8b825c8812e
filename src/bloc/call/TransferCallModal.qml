import QtQuick
import Voxline.Ui
import Voxline.Call

// The transfer sheet: the active call goes to the picked employee or
// department (a blind transfer); the buttons work while the call is talking.
// Property: context.
ContactsSheet {
    id: sheet
    objectName: "transferCallModal"
    title: qsTr("Transfer call")
    actionText: qsTr("Transfer to ")
    actionIcon: "phone_forwarded"
    actionEnabled: calls.status === "progress"
    CallViewModel { id: calls; voipBloc: sheet.context ? sheet.context.voipBloc : null }
    onPicked: (number) => {
        calls.blindTransfer(number)
        sheet.close()
    }
}
