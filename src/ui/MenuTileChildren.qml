import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// The row of an action tile: a box 85 high and at most 450 wide with a thin
// top border, its buttons spread across its width and aligned at the top.
// Properties: buttons — a list of Components (TileMenuButton or any item),
// made in order.
Item {
    id: root
    property var buttons: []
    implicitWidth: 450
    implicitHeight: 85

    Item {
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(450, root.width)
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Styles.divider
        }
        RowLayout {
            anchors { fill: parent; topMargin: 1 }
            spacing: 0
            Repeater {
                model: root.buttons
                delegate: Loader {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    Layout.alignment: Qt.AlignTop
                    sourceComponent: modelData
                }
            }
        }
    }
}
