import QtQuick
import Voxline.Ui

// A preset of the round call button.
PhoneButton {
    iconName: "call_end"
    iconColor: Styles.hangUpRed
    fill: "white"
    iconSize: 25
    implicitWidth: Styles.sizeCallingBtn
    implicitHeight: Styles.sizeCallingBtn
}
