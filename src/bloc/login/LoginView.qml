import QtQuick
import QtQuick.Controls

// The sign-in screen; its form arrives with the sign-in state machine.
Page {
    objectName: "LoginView"
    Label {
        anchors.centerIn: parent
        text: qsTr("Sign in")
        font.pixelSize: 22
    }
}
