import QtQuick
import QtQuick.Controls

// The main window; its pages arrive with the main-window state machine.
Page {
    objectName: "CorePage"
    Label {
        anchors.centerIn: parent
        text: qsTr("Dialer")
        font.pixelSize: 22
    }
}
