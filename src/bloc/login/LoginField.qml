import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An outlined text field: a leading icon, the label on its border, the hint
// inside, at most 120 characters, and the error text under it. With
// `password` set it hides the text behind an eye switch.
Column {
    id: root
    property string labelText
    property string hintText
    property string errorText
    property url iconSource: "qrc:/assets/images/login/person.svg"
    property bool password: false
    property bool obscured: true
    property alias text: input.text
    property alias input: input
    signal edited(string text)
    signal accepted()
    spacing: 4

    Item {
        width: root.width
        height: 62

        Rectangle {
            id: box
            anchors { fill: parent; topMargin: 6 }
            radius: 4
            color: "white"
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? "#4BAE50" : (root.errorText !== "" ? "#B3261E" : "#8A8F8A")
        }
        Rectangle {
            // The label sits on the border line.
            x: 10
            y: 0
            width: label.implicitWidth + 8
            height: label.implicitHeight
            color: "white"
            Label {
                id: label
                anchors.centerIn: parent
                text: root.labelText
                font.pixelSize: 12
                color: input.activeFocus ? "#4BAE50" : "#5C615C"
            }
        }
        Image {
            id: icon
            anchors { left: box.left; leftMargin: 12; verticalCenter: box.verticalCenter }
            source: root.iconSource
            sourceSize: Qt.size(22, 22)
        }
        TextField {
            id: input
            objectName: root.objectName + "Input"
            anchors { left: icon.right; leftMargin: 8; right: eye.visible ? eye.left : box.right; rightMargin: 8
                      verticalCenter: box.verticalCenter }
            background: null
            placeholderText: root.hintText
            maximumLength: 120
            font.pixelSize: 16
            color: "#1D221D"
            echoMode: root.password && root.obscured ? TextInput.Password : TextInput.Normal
            EnterKey.type: root.password ? Qt.EnterKeyDone : Qt.EnterKeyNext
            onTextEdited: root.edited(text)
            onAccepted: root.accepted()
        }
        Item {
            id: eye
            objectName: root.objectName + "Eye"
            visible: root.password
            width: 40
            height: 40
            anchors { right: box.right; rightMargin: 4; verticalCenter: box.verticalCenter }
            Image {
                anchors.centerIn: parent
                source: root.obscured ? "qrc:/assets/images/login/eye.svg" : "qrc:/assets/images/login/eye_off.svg"
                sourceSize: Qt.size(22, 22)
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.obscured = !root.obscured
            }
        }
    }

    Label {
        objectName: root.objectName + "Error"
        visible: root.errorText !== ""
        leftPadding: 12
        text: root.errorText
        color: "#B3261E"
        font.pixelSize: 12
    }
}
