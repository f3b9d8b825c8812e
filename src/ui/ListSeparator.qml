import QtQuick
import Voxline.Ui

// A list divider: `Styles.dividerHeight` high, a 1-thick line in black at
// 12 %, indented by the tile-title size at the start and the large font size
// at the end. No properties.
Item {
    implicitWidth: 200
    implicitHeight: Styles.dividerHeight
    Rectangle {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: Styles.sizeTileTitle; rightMargin: Styles.fontSizeLarge }
        height: 1
        color: Styles.divider
    }
}
