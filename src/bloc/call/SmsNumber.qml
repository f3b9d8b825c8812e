import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The SMS button: a 32 × 32 round white button with the SMS picture.
// Property: tooltip. Signal: activated().
AbstractButton {
    id: root
    property string tooltip: ""
    signal activated()
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: root.activated()
    opacity: enabled ? 1 : 0.4
    background: Rectangle { radius: width / 2; color: "white"; opacity: root.pressed ? 0.8 : 1 }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            source: "qrc:/assets/images/smsIcon.svg"
            size: 22
            pictureWidth: 35
            fit: Image.PreserveAspectFit
        }
    }
    PlainToolTip { visible: root.tooltip.length > 0 && root.hovered; text: root.tooltip; delay: 600 }
}
