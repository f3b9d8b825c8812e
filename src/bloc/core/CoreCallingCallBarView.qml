import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Call

// The bar of a ringing call: blue for an incoming call, green for an
// outgoing one; the name, the status and time, an answer button (incoming
// only) and the decline button. A tap or the answer makes the call active
// and, from the main page, opens the call screen with its number.
Rectangle {
    id: bar
    objectName: "callBarRinging"
    required property var host
    readonly property var call: host.bars.callingCalls.length > 0 ? host.bars.callingCalls[0] : ({})
    readonly property bool shown: call.status === "init" || call.status === "connecting"
    readonly property bool incoming: call.isIncoming === true
    height: shown ? 60 : 0
    visible: shown
    color: incoming ? "#2F80ED" : "#59B75C"

    function activate() {
        bar.host.bars.changeActive(bar.call.id)
        if (!bar.host.canGoBack()) bar.host.pushCallView(bar.call.number)
    }
    TapHandler { onTapped: bar.activate() }
    Column {
        anchors { left: parent.left; leftMargin: 16; right: buttons.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "callBarRingingName"
            readonly property bool elides: true
            width: Math.min(Styles.displayWidth * 0.6, parent.width)
            text: bar.call.name !== undefined ? bar.call.name : ""
            color: "white"
            font.pixelSize: Styles.fontSizeLarge
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            objectName: "callBarRingingStatus"
            // Whole in every language: a status cut after a few letters ("Вхідний д…")
            // told nobody what rang; a narrow bar sets it a little smaller instead.
            width: parent.width
            text: (bar.incoming ? qsTr("Incoming call") : qsTr("Calling")) + " "
                  + (bar.call.duration !== undefined ? bar.call.duration : "")
            color: "white"
            font.pixelSize: Styles.fontSizeMedium
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(Styles.fontSizeMedium * 0.75)
            elide: Text.ElideRight
        }
    }
    Row {
        id: buttons
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 12
        PickUpPhone {
            objectName: "callBarRingingAnswer"
            visible: bar.incoming
            onActivated: {
                const id = bar.call.id
                const number = bar.call.number
                bar.host.bars.changeActive(id)
                bar.host.bars.accept(id)
                if (!bar.host.canGoBack()) bar.host.pushCallView(number)
            }
        }
        PutDownPhone {
            objectName: "callBarRingingDecline"
            onActivated: bar.host.bars.decline(bar.call.id)
        }
    }
}
