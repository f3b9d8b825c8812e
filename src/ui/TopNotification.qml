import QtQuick
import Voxline.Ui

// A full-width notice bar in `color`, its content centred: the icon in white
// with 10 after it, then the translated `text` in white at the medium size,
// wrapping when needed.
// Properties: text (translation key), icon (url of a picture), color.
Rectangle {
    id: root
    property string text
    property url icon
    implicitWidth: 320
    implicitHeight: Math.max(row.implicitHeight, 20) + 16
    color: Styles.green

    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 24)
        spacing: 10
        AppIcon {
            id: picture
            visible: root.icon.toString() !== ""
            anchors.verticalCenter: parent.verticalCenter
            source: root.icon
            size: 20
            pictureWidth: 20
            fit: Image.PreserveAspectFit
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            id: label
            objectName: "topNotificationText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 24 - (picture.visible ? picture.width + row.spacing : 0))
            text: qsTr(root.text)
            color: "white"
            font.pixelSize: Styles.fontSizeMedium
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
