import QtQuick
import Voxline.Ui

// A flat button in green; grey when disabled. As CustomButtonWithoutBg.
CustomButtonWithoutBg {
    textColor: Styles.green
    disabledTextColor: Styles.grey
}
