import QtQuick
import Voxline.Ui

// A preset of the round call button.
PhoneButton {
    iconName: "dialpad"
    iconColor: Styles.dark
    fill: "white"
    iconSize: 24
    implicitWidth: 58
    implicitHeight: 58
}
