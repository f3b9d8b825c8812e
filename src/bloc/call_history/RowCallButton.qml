import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// The round call button of a list row: asks its page to call the number.
// Properties: number (as the row shows it), clientId (the visitor id, if any),
// page (an item with call(number, clientId)).
RoundButton {
    id: button
    objectName: "rowCallButton"
    property string number
    property string clientId
    property var page: null
    implicitWidth: 44
    implicitHeight: 44
    enabled: number !== ""
    Material.background: Styles.green
    contentItem: Label {
        text: "call"
        font.family: "Material Icons"
        font.pixelSize: 22
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: if (button.page) button.page.call(button.number, button.clientId)
}
