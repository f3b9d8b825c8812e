import QtQuick
import Voxline.Call

// The transfer sheet: the contact book in transfer mode; a row's button,
// enabled while the active call talks, blind-transfers it there and closes
// the sheet. Property: context.
BookSheet {
    objectName: "transferCallModal"
    title: qsTr("Transfer call")
    transfer: true
}
