import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// An empty list: the mascot and the translated `text`, centred, at the medium
// size, in a scroll view with a scroll bar.
// Properties: text (translation key), scrollController (the Flickable, read only).
Flickable {
    id: root
    property string text
    readonly property alias scrollController: root
    implicitWidth: 320
    implicitHeight: column.implicitHeight
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight)
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        width: root.width
        y: Math.max(0, (root.height - implicitHeight) / 2)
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
            objectName: "emptyPageText"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr(root.text)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Styles.fontSizeMedium
            color: "#BF000000"
        }
    }
}
