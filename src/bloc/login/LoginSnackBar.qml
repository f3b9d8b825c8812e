import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The snack bar of the sign-in screen, fixed to the bottom: "info" (light
// green, hides after 4 s) or "alert" (dark red, hides after 20 s, "Dismiss").
Rectangle {
    id: bar
    property string kind: "info"
    property string message: ""
    visible: false
    height: row.implicitHeight + 28
    color: kind === "alert" ? "#78261E" : "#C1E4C2"

    signal shown(string kind, string text)

    function show(k, text) {
        kind = k
        message = text
        visible = true
        hide.interval = k === "alert" ? 20000 : 4000
        hide.restart()
        shown(k, text)
    }

    Timer { id: hide; onTriggered: bar.visible = false }

    Row {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 8 }
        spacing: 8
        Label {
            objectName: "snackBarText"
            width: row.width - (dismiss.visible ? dismiss.width + row.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: bar.message
            color: bar.kind === "alert" ? "white" : "#1D221D"
        }
        Button {
            id: dismiss
            visible: bar.kind === "alert"
            flat: true
            text: qsTr("Dismiss")
            Material.foreground: "white"
            onClicked: bar.visible = false
        }
    }
}
