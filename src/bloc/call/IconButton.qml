import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A flat square button showing one icon-font picture.
// Properties: iconName, iconColor, iconSize, tooltip. Signal: activated().
AbstractButton {
    id: root
    property string iconName
    property color iconColor: Styles.dark
    property real iconSize: 24
    property string tooltip: ""
    signal activated()
    implicitWidth: iconSize + 16
    implicitHeight: iconSize + 16
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: root.activated()
    background: Rectangle {
        radius: width / 2
        color: root.iconColor
        opacity: root.pressed ? 0.16 : (root.hovered ? 0.08 : 0)
    }
    contentItem: Item {
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.iconName
            font.family: "Material Icons"
            font.pixelSize: root.iconSize
            color: root.iconColor
        }
    }
    PlainToolTip { visible: root.tooltip.length > 0 && root.hovered; text: root.tooltip; delay: 600 }
}
