import QtQuick

// A small globe: a circle with a meridian and two parallels.
Item {
    implicitWidth: 24
    implicitHeight: 24
    Rectangle {
        anchors.centerIn: parent
        width: 20; height: 20; radius: 10
        color: "transparent"
        border.color: "#4BAE50"; border.width: 2
        Rectangle { anchors.centerIn: parent; width: 8; height: 20; radius: 4; color: "transparent"; border.color: "#4BAE50"; border.width: 2 }
        Rectangle { anchors.centerIn: parent; width: 20; height: 2; color: "#4BAE50" }
    }
}
