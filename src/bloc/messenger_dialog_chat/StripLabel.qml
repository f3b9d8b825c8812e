import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// A picture and a text side by side, centred, in one colour: the content of
// the bars under the dialog's header. Properties: source, tint, text.
Item {
    id: root
    property url source
    property color tint
    property string text
    implicitHeight: 30
    RowLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 16)
        spacing: 8
        AppIcon {
            source: root.source
            size: 20
            pictureWidth: 20
            fit: Image.PreserveAspectFit
            color: root.tint
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Text {
            textFormat: Text.PlainText
            readonly property bool elides: true
            Layout.fillWidth: true
            text: root.text
            color: root.tint
            font.pixelSize: Styles.mediumFontSize
            elide: Text.ElideRight
        }
    }
}
