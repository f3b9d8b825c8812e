import QtQuick

// A preset of the power-dialer button.
PowerDialerButton {
    iconName: "skip_next"
    iconSize: 21
}
