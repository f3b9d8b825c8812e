import QtQuick
import QtQuick.Controls
import Voxline.Ui

// One 40-high entry of the top menu: its picture centred in a 32-wide box, a
// gap of 10, then the translated title.
ItemDelegate {
    id: row
    property string title
    default property alias picture: box.data
    width: 250
    height: 40
    // The style's own vertical padding would shrink the content to 24 of the 40:
    // the 40-high picture box then hung below the title's line.
    padding: 0
    verticalPadding: 0
    leftPadding: 8
    contentItem: Row {
        spacing: 10
        Item {
            id: box
            objectName: "coreMenuRowPicture"
            width: 32
            height: 40
        }
        Text {
            objectName: "coreMenuRowTitle"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            // keys: the menu rows' titles, QT_TR_NOOP in CoreTopMenu.qml
            text: qsTr(row.title)
            color: "black"
            font.family: "Open Sans"
            font.pixelSize: Styles.fontSizeMedium
            font.letterSpacing: 0.44
            lineHeight: 1.0
        }
    }
}
