import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// No data: the mascot who does not know and `text` (shown as given) in
// "Roboto" at the medium size, centred, full width.
// Properties: text, pictureHeight (190; smaller where the view shares a
// screen with other parts).
Item {
    id: root
    property string text
    property real pictureHeight: 190
    implicitWidth: 320
    implicitHeight: column.implicitHeight
    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/assets/images/croco/croco_doesnt_know.svg"
            sourceSize.width: Math.round(root.pictureHeight * 200 / 190)
            Layout.preferredWidth: Math.round(root.pictureHeight * 200 / 190)
            Layout.preferredHeight: root.pictureHeight
            fillMode: Image.PreserveAspectFit
        }
        Text {
            textFormat: Text.PlainText
            objectName: "noDataText"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: root.text
            font.family: "Roboto"
            font.pixelSize: Styles.fontSizeMedium
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#BF000000"
        }
    }
}
