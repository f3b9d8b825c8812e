import QtQuick
import Voxline.Ui

// A flat button in red; white when disabled. As CustomButtonWithoutBg.
CustomButtonWithoutBg {
    textColor: Styles.red
    disabledTextColor: "white"
}
