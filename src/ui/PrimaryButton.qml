import QtQuick
import Voxline.Ui

// The main action: white text on green. Disabled: white on grey 0xFF979797.
// Properties and signal as CustomButton (text, isEnabled, fontSize,
// fontWeight, width, height; clicked()).
CustomButton {
    textColor: "white"
    backgroundColor: Styles.green
    disabledBackgroundColor: Styles.grey
    disabledTextColor: "white"
}
