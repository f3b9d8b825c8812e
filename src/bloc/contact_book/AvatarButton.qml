import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A round 40 px button with the initials of a name in white on a light
// circle; inert without an action.
// Properties: name, tapAction (function or null), fill (the circle's colour), online
// (null: no mark; true/false: a green or red dot at the bottom right).
AbstractButton {
    id: button
    property string name
    property var tapAction: null
    property color fill: "#A5D6A7"
    property var online: null
    enabled: typeof tapAction === "function"
    implicitWidth: 40
    implicitHeight: 40
    onClicked: if (typeof tapAction === "function") tapAction()
    hoverEnabled: enabled
    background: Rectangle {
        radius: width / 2
        color: button.fill
        opacity: button.hovered ? 0.85 : 1
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: Helpers.initials(button.name)
        color: "white"
        font.pixelSize: 15
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    Rectangle {
        visible: button.online !== null && button.online !== undefined
        width: 11; height: 11; radius: 6
        anchors { right: parent.right; bottom: parent.bottom }
        color: button.online ? Styles.green : Styles.red
        border { width: 1.5; color: "white" }
    }
}
