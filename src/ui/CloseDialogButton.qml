import QtQuick
import QtQuick.Controls
import Voxline.Ui

// An icon button with a green check-circle outline (20) and the tooltip
// "Close dialog" above it. Signal: clicked() (the `onPressed` callback).
ToolButton {
    id: root
    implicitWidth: 40
    implicitHeight: 40
    icon.source: "qrc:/assets/images/ui/check_circle.svg"
    icon.width: 20
    icon.height: 20
    icon.color: Styles.green
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Close dialog")
    ToolTip.delay: 300
}
