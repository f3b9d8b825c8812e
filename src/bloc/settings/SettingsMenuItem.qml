import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// One row of the settings list: a grey icon (two parts of the width), the
// title (eight parts) and an empty third cell (two parts), a thin border
// below. A page still to come shows its row greyed and opens nothing.
ItemDelegate {
    id: row
    property string title
    property string glyph
    property bool available: true
    enabled: available
    implicitHeight: Math.max(56, label.implicitHeight + 24)
    padding: 0
    background: Rectangle {
        color: row.down ? "#0F000000" : "transparent"
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Styles.divider }
    }
    contentItem: RowLayout {
        spacing: 0
        Item {
            Layout.preferredWidth: row.width * 2 / 12
            Layout.fillHeight: true
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: row.glyph
                font.family: "Material Icons"
                font.pixelSize: Styles.displayWidth * 0.09
                color: Styles.grey
            }
        }
        Label {
            textFormat: Text.PlainText
            id: label
            objectName: "title"
            Layout.preferredWidth: row.width * 8 / 12
            text: qsTr(row.title)
            font.pixelSize: Styles.fontSizeLarge
            font.weight: Font.Normal
            wrapMode: Text.Wrap
            color: row.available ? "#DE000000" : Styles.grey
        }
        Item { Layout.preferredWidth: row.width * 2 / 12 }
    }
}
