import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A flat transparent button (no background, shadow or disabled colours),
// corner radius 30, at least 160 × 48. Its text is shown as written.
// Properties: text, textColor, disabledTextColor, isEnabled (true),
// fontSize (16), fontWeight (400), padding (8); width and height.
// Signal: clicked() — a press of an enabled button.
// Presets: PrimaryButtonWithoutBg, CancelButtonWithoutBg.
Button {
    id: root
    property color textColor: Styles.green
    property color disabledTextColor: Styles.grey
    property bool isEnabled: true
    property real fontSize: 16
    property int fontWeight: Font.Normal

    enabled: isEnabled
    flat: true
    padding: 8
    implicitWidth: Math.max(160, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    topInset: 0
    bottomInset: 0
    font.capitalization: Font.MixedCase

    contentItem: Text {
        textFormat: Text.PlainText
        text: root.text
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
        font.letterSpacing: 0.25
        color: root.enabled ? root.textColor : root.disabledTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 48
        radius: 30
        color: root.down ? "#14000000" : root.hovered ? "#0A000000" : "transparent"
    }
}
