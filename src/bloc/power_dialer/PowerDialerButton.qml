import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A 30 × 30 round white button of the power-dialer bar, with a green press highlight.
// Properties: iconName, iconSize, tooltip (shown above it). Signal: activated().
AbstractButton {
    id: root
    property string iconName
    property real iconSize: 18
    property string tooltip
    signal activated()
    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: root.activated()
    background: Rectangle { radius: 15; color: root.pressed ? Styles.lightGreen : "white" }
    contentItem: Item {
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.iconName
            font.family: "Material Icons"
            font.pixelSize: root.iconSize
            color: Qt.rgba(0, 0, 0, 0.85)
        }
    }
    PlainToolTip { visible: root.hovered; text: root.tooltip; delay: 600 }
}
