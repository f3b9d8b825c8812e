import QtQuick

// The author's avatar: the first letter of the first name on a light grey
// circle, or the placeholder picture when there is no name.
Item {
    id: avatar
    property string name: ""
    implicitWidth: 55
    implicitHeight: 35
    Rectangle {
        x: 10
        width: 35
        height: 35
        radius: 17.5
        color: "#EEEEEE"
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: avatar.name !== ""
            text: avatar.name.charAt(0)
            font.pixelSize: 12
            color: "black"
        }
        Image {
            anchors.fill: parent
            visible: avatar.name === ""
            source: visible ? "qrc:/Voxline/ZoriChat/assets/profile_placeholder.svg" : ""
            sourceSize: Qt.size(35, 35)
        }
    }
}
