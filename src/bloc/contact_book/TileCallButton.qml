import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.ContactBook

// The call button at the end of a row: calls the row's number (a SIP name as
// it is, a phone as its digits); refused with an alert at five calls. Its
// "Call" tooltip comes only once the button has existed for two seconds. A
// number that cannot be dialled is refused with "Invalid format".
// Properties: actions (TileActions), clientId, number, disabled, closeAfterCall,
// afterAction (called after a call when closeAfterCall: closes the book's sheet).
ToolButton {
    id: button
    property var actions: null
    property string clientId
    property string number
    property bool disabled: false
    property bool closeAfterCall: false
    property var afterAction: null
    property bool tooltipReady: false
    enabled: !disabled
    implicitWidth: 44
    implicitHeight: 44
    icon.source: AppIcons.popupMenuIcon("call")
    icon.color: disabled ? "#9E9E9E" : "black"
    icon.width: 24
    icon.height: 24
    ToolTip.visible: tooltipReady && hovered
    ToolTip.text: qsTr("Call")
    Timer { interval: 2000; running: true; onTriggered: button.tooltipReady = true }
    onClicked: {
        // A "phone" that is no number (a script, a word) is not dialled: the row says why, as the card does.
        if (Helpers.dialNumber(number) === "") {
            SnackBarAlert.show(button, qsTr("Invalid format"))
            return
        }
        if (!actions || actions.callsCount >= 5) {
            SnackBarAlert.show(button, qsTr("You have reached maximum active calls"))
            return
        }
        if (!actions.call(number, clientId)) return
        if (closeAfterCall && typeof afterAction === "function") afterAction()
    }
}
