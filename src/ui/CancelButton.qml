import QtQuick
import Voxline.Ui

// Cancel: white text on grey. Disabled: white on grey 0xFF979797.
// Properties and signal as CustomButton (text, isEnabled, fontSize,
// fontWeight, width, height; clicked()).
CustomButton {
    textColor: "white"
    backgroundColor: Styles.grey
    disabledBackgroundColor: Styles.grey
    disabledTextColor: "white"
}
