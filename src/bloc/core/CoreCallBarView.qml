import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Call

// The bar of the talking call: the name, the running time (or "Calling..."
// while it connects) and "Spy call" for a listen-in, and the hang-up button.
// A tap outside the button opens the call screen, from the main page only.
Rectangle {
    id: bar
    objectName: "callBarTalking"
    required property var host
    readonly property var call: host.bars.activeCall
    readonly property bool shown: call.id !== undefined && (call.status === "progress" || call.status === "connecting")
    height: shown ? 60 : 0
    visible: shown
    color: "#59B75C"

    TapHandler {
        onTapped: if (!bar.host.canGoBack()) bar.host.pushCallView("")
    }
    Column {
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "callBarTalkingName"
            readonly property bool elides: true
            width: Styles.displayWidth * 0.6
            text: bar.call.name !== undefined ? bar.call.name : ""
            color: "white"
            font.pixelSize: Styles.fontSizeLarge
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            objectName: "callBarTalkingTime"
            text: bar.call.status === "progress" ? bar.call.duration : qsTr("Calling") + "..."
            color: "white"
            font.pixelSize: Styles.fontSizeMedium
        }
        Text {
            textFormat: Text.PlainText
            visible: bar.call.type === "deepLinkSpy"
            text: "Spy call" // as written, like the listen-in id it stands for
            color: "white"
            font.pixelSize: Styles.fontSizeMedium
        }
    }
    PutDownPhone {
        objectName: "callBarTalkingHangUp"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        onActivated: bar.host.bars.end(bar.call.id)
    }
}
