import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Call

// The dial pad in a sheet; calling from it keeps it open and empties its field.
// Properties: context (the view context the dial pad reaches the state machines
// through), tonesOnly (the call screen's own pad, see DialerView).
BottomSheet {
    id: sheet
    objectName: "dialerModal"
    property var context: null
    property bool tonesOnly: false
    bottomPadding: 10
    sheetHeight: dialer.implicitHeight + bottomPadding
    contentItem: DialerView {
        id: dialer
        context: sheet.context
        isModal: true
        tonesOnly: sheet.tonesOnly
        onCloseRequested: sheet.close()
    }
}
