import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// A page still to come: the mascot and the translation of "coming_soon".
// No properties.
ColumnLayout {
    spacing: 12
    Image {
        Layout.alignment: Qt.AlignHCenter
        source: "qrc:/assets/images/croco/Croco9.svg"
        sourceSize.width: 200
        Layout.preferredWidth: 200
        Layout.preferredHeight: 190
        fillMode: Image.PreserveAspectFit
    }
    Text {
        textFormat: Text.PlainText
        objectName: "comingSoonText"
        Layout.fillWidth: true
        text: qsTr("coming_soon")
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Styles.fontSizeMedium
        color: "#BF000000"
    }
}
