import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The round button that brings the list back to the newest message: a raised
// disc in the page's colour with a rim and a shadow of its own, so it stands
// out over white bubbles and pictures alike (a soft elevation alone is lost
// over a white list), and the arrow in the primary colour.
RoundButton {
    id: button
    property color arrowColor: "#4BAE50"
    property color fill: "white"
    objectName: "scrollToBottom"
    width: 30
    height: 30
    padding: 0
    background: Item {
        Rectangle {
            // The shadow under the disc.
            x: 0
            y: 1.5
            width: parent.width
            height: parent.height
            radius: width / 2
            color: "#40000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.down ? Qt.darker(button.fill, 1.08) : button.fill
            border.width: 1
            border.color: "#33000000"
        }
    }
    contentItem: Item {
        ZvxIcon {
            anchors.centerIn: parent
            size: 18
            codePoint: 59394
            color: button.arrowColor
        }
    }
}
