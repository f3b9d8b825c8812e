import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ZoriChat

// One source of the attach sheet: its icon (green under the pointer) over its
// grey label. Properties: type ("files", "templates" or "gallery"), label.
AbstractButton {
    id: button
    property string type
    property string label
    hoverEnabled: true
    implicitWidth: Math.max(80, column.implicitWidth + 16)
    implicitHeight: column.implicitHeight + 8
    background: Item {}
    contentItem: Item {
        ColumnLayout {
            id: column
            anchors.centerIn: parent
            spacing: 4
            ZvxIcon {
                Layout.alignment: Qt.AlignHCenter
                codePoint: button.type === "files" ? 59408 : button.type === "templates" ? 59406 : 59400
                color: button.hovered ? "#5FC464" : Qt.rgba(0, 0, 0, 0.75)
                size: 28
            }
            Text {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                text: button.label
                color: "#979797"
                font.pixelSize: Styles.mediumFontSize
            }
        }
    }
}
