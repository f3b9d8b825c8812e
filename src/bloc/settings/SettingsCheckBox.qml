import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A dense check-box row of the settings pages whose text wraps on narrow
// windows instead of running out of the page.
CheckBox {
    id: box
    padding: 0
    font: Styles.textStyleForSettingsSubTitle
    contentItem: Text {
        textFormat: Text.PlainText
        text: box.text
        font: box.font
        color: Styles.settingsTextColor
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        leftPadding: box.indicator.width + box.spacing
    }
}
