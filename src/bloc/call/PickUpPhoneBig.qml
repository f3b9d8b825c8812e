import QtQuick
import Voxline.Ui

// A preset of the round call button.
PhoneButton {
    iconName: "call"
    iconColor: "white"
    fill: Styles.green
    iconSize: 30
    implicitWidth: Styles.buttonSizeDialPad
    implicitHeight: Styles.buttonSizeDialPad
}
