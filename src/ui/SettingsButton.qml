import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// A filled button with `text` in white, centred, at 1.1 × the large size,
// weight 300, line height 1.0. Properties: text. Signal: clicked() (the
// `onPressed` callback).
Button {
    id: root
    highlighted: true
    Material.accent: Styles.green
    font.capitalization: Font.MixedCase
    implicitHeight: 48
    contentItem: Text {
        textFormat: Text.PlainText
        text: root.text
        color: "white"
        font.pixelSize: 1.1 * Styles.largeFontSize
        font.weight: Font.Light
        lineHeight: 1.0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
