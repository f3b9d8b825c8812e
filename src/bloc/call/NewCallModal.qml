import QtQuick
import Voxline.Call

// The new-call sheet: the contact book in new-call mode; a row's button calls
// while the active call goes on (the telephony machine holds it), a sixth call
// is refused, and a call closes the sheet. Property: context.
BookSheet {
    id: sheet
    objectName: "newCallModal"
    title: qsTr("New call")
    CallViewModel { id: calls; voipBloc: sheet.context ? sheet.context.voipBloc : null }
    // Opened: a call is coming, its offer is gathered now.
    onOpened: calls.prepareCall()
}
