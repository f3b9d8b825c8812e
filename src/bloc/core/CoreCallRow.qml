import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Call

// One call as a row of the call bars (the held call) and of the calls
// sheet: its colour by state, the name (and, when held, the time), the
// status label, a transfer action for a held call, an answer button for an
// incoming call that still rings, and the hang-up button.
Rectangle {
    id: row
    required property var host
    required property var call
    // Whether the call is still among those the row was made from.
    property bool present: true
    readonly property bool held: call.isHold === true
    readonly property bool dialing: call.isDialing === true
    readonly property bool incoming: call.isIncoming === true
    readonly property bool outgoing: call.isOutgoing === true
    readonly property var active: host.bars.activeCall
    readonly property bool canTransfer: active.status === "progress" && host.bars.callingCalls.length === 0
    objectName: "callRow_" + call.id
    height: 60
    color: held ? "#F7DC88" : incoming ? "#2F80ED" : "#59B75C"

    TapHandler {
        onTapped: {
            if (row.host.isSheetOpen) row.host.closeSheet()
            row.host.bars.changeActive(row.call.id)
            if (!row.host.onCallView()) row.host.pushCallView("")
        }
    }
    Column {
        id: names
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "callRowName"
            readonly property bool elides: true
            width: Styles.displayWidth * 0.3
            text: row.call.name !== undefined ? row.call.name : ""
            color: "#1D221D"
            font.pixelSize: Styles.fontSizeLarge
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            objectName: "callRowTime"
            readonly property bool elides: true
            visible: row.held
            width: Styles.displayWidth * 0.3
            text: row.incoming && row.dialing ? row.host.ellipsis(qsTr("Incoming call") + " ...")
                  : row.outgoing && row.dialing ? qsTr("Calling") + " ..." : (row.call.duration !== undefined ? row.call.duration : "")
            color: "#1D221D"
            font.pixelSize: Styles.fontSizeMedium
            elide: Text.ElideRight
        }
    }
    Row {
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 10
        Text {
            textFormat: Text.PlainText
            objectName: "callRowStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: row.host.ellipsis(row.incoming && row.dialing ? qsTr("Incoming call") + " "
                                    : row.outgoing && row.dialing ? qsTr("Calling") + " " : qsTr("On hold"))
            color: "#1D221D"
            font.pixelSize: Styles.fontSizeSmall
        }
        Column {
            visible: row.held
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "callRowTransfer"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 30
                height: 30
                padding: 0
                enabled: row.canTransfer
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: "alt_route"
                    font.family: "Material Icons"
                    font.pixelSize: 22
                    color: row.canTransfer ? "#1D221D" : "#979797"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    const number = row.active.number ? row.active.number : "unknown user"
                    // "Transfer to " and the number, as written
                    SnackBarInfo.show(row, "Transfer to " + row.host.bars.prettyNumber(number))
                    row.host.bars.attendedTransfer(row.call.id)
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Transfer")
                color: "#1D221D"
                font.pixelSize: Styles.fontSizeSmall
            }
        }
        PickUpPhone {
            objectName: "callRowAnswer"
            visible: row.present && row.incoming && row.dialing
            onActivated: {
                const id = row.call.id
                const number = row.call.number
                row.host.bars.accept(id)
                row.host.closeSheet()
                row.host.bars.changeActive(id)
                if (!row.host.onCallView()) row.host.pushCallView(number)
            }
        }
        PutDownPhone {
            objectName: "callRowHangUp"
            onActivated: if (row.present) row.host.bars.end(row.call.id)
        }
    }
}
