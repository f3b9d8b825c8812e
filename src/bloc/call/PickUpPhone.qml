import QtQuick
import Voxline.Ui

// A preset of the round call button.
PhoneButton {
    iconName: "call"
    iconColor: Styles.green
    fill: "white"
    iconSize: 25
    implicitWidth: Styles.sizeCallingBtn
    implicitHeight: Styles.sizeCallingBtn
}
