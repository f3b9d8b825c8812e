import QtQuick
import Voxline.Call

// The new-call sheet: the contact book in new-call mode; a row's button calls
// while the active call goes on (the telephony machine holds it), a sixth call
// is refused, and a call closes the sheet. Property: context.
BookSheet {
    objectName: "newCallModal"
    title: qsTr("New call")
}
