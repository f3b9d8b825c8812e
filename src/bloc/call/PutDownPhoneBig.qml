import QtQuick
import Voxline.Ui

// A preset of the round call button.
PhoneButton {
    iconName: "call_end"
    iconColor: "white"
    fill: Styles.hangUpRed
    iconSize: 30
    implicitWidth: Styles.buttonSizeDialPad
    implicitHeight: Styles.buttonSizeDialPad
}
