import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A round action button of the client card: 42 across, a white icon on its
// colour (grey stands for "not available").
// Properties: iconName (an icon-font name), fill, tooltip. Signal: activated().
AbstractButton {
    id: root
    property string iconName
    property color fill: Styles.green
    property string tooltip
    signal activated()
    implicitWidth: 42
    implicitHeight: 42
    hoverEnabled: true
    Accessible.name: tooltip
    onClicked: root.activated()
    background: Rectangle { radius: width / 2; color: root.fill; opacity: root.pressed ? 0.8 : 1 }
    contentItem: Text {
        textFormat: Text.PlainText
        text: root.iconName
        font.family: "Material Icons"
        font.pixelSize: 22
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    PlainToolTip { visible: root.hovered && root.tooltip !== ""; text: root.tooltip; delay: 600 }
}
