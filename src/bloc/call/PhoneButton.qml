import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A round call button without elevation; the caller gives the action and the look.
// Properties: iconName (an icon-font name), iconColor, fill (the disc colour), iconSize, padding,
// tooltip (text shown on hover, none when empty). Signal: activated().
AbstractButton {
    id: root
    property string iconName: "call"
    property color iconColor: "white"
    property color fill: Styles.green
    property real iconSize: 25
    property string tooltip: ""
    signal activated()
    implicitWidth: Styles.sizeCallingBtn
    implicitHeight: Styles.sizeCallingBtn
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: root.activated()
    contentItem: Item {}
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: Math.min(root.width, root.height) - 2 * root.padding
        height: width
        radius: width / 2
        color: root.fill
        opacity: root.enabled ? 1 : 0.5
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: root.pressed ? 0.12 : (root.hovered ? 0.05 : 0)
        }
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
