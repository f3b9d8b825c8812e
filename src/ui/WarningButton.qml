import QtQuick
import Voxline.Ui

// A warning action: white text on orange. Disabled: white on grey 0xFF979797.
// Properties and signal as CustomButton (text, isEnabled, fontSize,
// fontWeight, width, height; clicked()).
CustomButton {
    textColor: "white"
    backgroundColor: Styles.orange
    disabledBackgroundColor: Styles.grey
    disabledTextColor: "white"
}
