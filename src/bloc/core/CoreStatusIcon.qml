import QtQuick
import "CoreStatus.js" as CoreStatus

// The badge of a presence status: a rounded box in the status colour with a
// clock and "1h", a cancel mark and "1d", the text "DnD", or nothing (the
// green dot of online). The normal form is drawn in the menu, the small one
// (white border) on the avatar.
Rectangle {
    id: icon
    property string status: "online"
    property bool isSmall: false
    readonly property bool online: status === "online" || status === ""
    readonly property real contentSize: isSmall ? 8 : (status === "dnd" ? 11 : 10)

    width: online ? (isSmall ? 16 : 20) : (isSmall ? 26 : 32)
    height: isSmall ? 16 : 20
    radius: 10
    color: CoreStatus.color(status)
    border.width: isSmall ? 1 : 0
    border.color: "white"

    Row {
        anchors.centerIn: parent
        spacing: 2
        visible: !icon.online
        Text {
            textFormat: Text.PlainText
            visible: icon.status === "dnd1h" || icon.status === "dnd1d"
            anchors.verticalCenter: parent.verticalCenter
            text: icon.status === "dnd1h" ? "schedule" : "cancel_presentation"
            font.family: "Material Icons"
            font.pixelSize: icon.isSmall ? 8 : 10
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: icon.status === "dnd1h" ? qsTr("1h") : icon.status === "dnd1d" ? qsTr("1d") : qsTr("DnD")
            font.pixelSize: icon.isSmall ? 8 : 11
            font.letterSpacing: icon.status === "dnd" ? 0.5 : 0.1
            lineHeight: 1.0
            color: "white"
        }
    }
}
