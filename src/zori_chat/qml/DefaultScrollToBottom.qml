import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The round button that brings the list back to the newest message.
RoundButton {
    id: button
    property color arrowColor: "#4BAE50"
    property color fill: "white"
    objectName: "scrollToBottom"
    width: 30
    height: 30
    padding: 0
    Material.elevation: 4
    Material.background: fill
    contentItem: Item {
        ZvxIcon {
            anchors.centerIn: parent
            size: 18
            codePoint: 59394
            color: button.arrowColor
        }
    }
}
