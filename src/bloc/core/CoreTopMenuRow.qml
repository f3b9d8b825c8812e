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
    padding: 0
    leftPadding: 8
    contentItem: Row {
        spacing: 10
        Item {
            id: box
            width: 32
            height: 40
        }
        Text {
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
