import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.About

// The application's full version in the small size, centred; a click copies
// the same text and then, after the frame, shows "Version copied to clipboard".
Label {
    textFormat: Text.PlainText
    id: line
    objectName: "versionLine"
    text: AboutInfo.fullVersion
    font.pixelSize: Styles.fontSizeSmall
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    color: Styles.secondaryText
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            AboutInfo.copyToClipboard(line.text)
            Qt.callLater(() => SnackBarInfo.show(line, qsTr("Version copied to clipboard")))
        }
    }
}
