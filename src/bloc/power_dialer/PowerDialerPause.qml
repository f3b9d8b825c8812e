import QtQuick

// A preset of the power-dialer button.
PowerDialerButton {
    iconName: "pause"
    iconSize: 18
}
