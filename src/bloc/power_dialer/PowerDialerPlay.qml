import QtQuick

// A preset of the power-dialer button.
PowerDialerButton {
    iconName: "play_arrow"
    iconSize: 18
}
