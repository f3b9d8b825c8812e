import QtQuick
import Voxline.Ui

// A second action: dark text on light green. Disabled: white on grey 0xFF979797.
// Properties and signal as CustomButton (text, isEnabled, fontSize,
// fontWeight, width, height; clicked()).
CustomButton {
    textColor: Styles.dark
    backgroundColor: Styles.lightGreen
    disabledBackgroundColor: Styles.grey
    disabledTextColor: "white"
}
