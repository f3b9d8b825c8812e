import QtQuick
import Voxline.Ui
import Voxline.Call

// The new-call sheet: calls the picked employee or department while the
// active call goes on (the telephony machine holds it); a sixth call is refused.
// Property: context.
ContactsSheet {
    id: sheet
    objectName: "newCallModal"
    title: qsTr("New call")
    actionText: qsTr("Call ")
    CallViewModel { id: calls; voipBloc: sheet.context ? sheet.context.voipBloc : null }
    // Opened, or a row's call button touched: a call is coming, its offer is gathered now.
    onOpened: calls.prepareCall()
    onActionTouched: calls.prepareCall()
    onPicked: (number) => {
        if (calls.callsCount >= 5 || !calls.callNumber(number)) {
            SnackBarAlert.show(sheet.contentItem, qsTr("You have reached maximum active calls"))
            return
        }
        sheet.close()
    }
}
