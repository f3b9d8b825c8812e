import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// One row of the employee card: a small badge, the title over the value
// (with the whole value as its tooltip); a tap and a long press.
// Properties: glyph, title (shown as given), value, tooltip.
// Signals: tapped(), held().
ItemDelegate {
    id: row
    property string glyph
    property string title
    property string value
    property string tooltip
    signal tapped()
    signal held()
    implicitHeight: 64
    // The tooltip follows the pointer on every platform.
    hoverEnabled: true
    onClicked: row.tapped()
    onPressAndHold: row.held()
    PlainToolTip { visible: row.hovered && row.tooltip !== ""; text: row.tooltip; delay: 600 }
    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: "#1A4BAE50"
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: row.glyph
                font.pixelSize: row.glyph.length > 1 ? 10 : 16
                font.bold: true
                color: Styles.green
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: row.title
                font.pixelSize: Styles.fontSizeSmall
                color: Styles.secondaryText
            }
            Text {
                textFormat: Text.PlainText
                objectName: row.objectName + "Value"
                Layout.fillWidth: true
                text: Helpers.isolated(row.value)
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Styles.fontSizeMedium
                color: "#DE000000"
            }
        }
    }
}
