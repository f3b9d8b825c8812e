import QtQuick
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ZoriChat

// One open dialog of the messenger tab: the channel's picture (a red dot
// while the client waits for an answer), the name, and the last message.
// Reads the dialogs model's roles. Signal: tapped().
Item {
    id: row
    objectName: "dialogRow_" + model.key
    signal tapped()
    // The name and the last message are cut to their lines by design.
    property bool elides: true
    implicitHeight: content.implicitHeight + 17

    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        spacing: 12
        Item {
            objectName: "integrationIcon"
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Image {
                anchors.fill: parent
                source: AppIcons.messenger(model.isSmsMessengerDialog ? "sms" : model.integrationName)
                sourceSize: Qt.size(56, 56)
            }
            Rectangle {
                objectName: "unreadDot"
                visible: !model.fromManager
                width: 12; height: 12; radius: 6
                color: "#B3261E"
                anchors { right: parent.right; bottom: parent.bottom }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "dialogName"
                textFormat: Text.PlainText
                Layout.fillWidth: true
                // Data, on one line and isolated: its direction marks stay inside it.
                text: Helpers.isolated(String(model.dialogName || "").replace(/[\r\n\u2028\u2029]+/g, " "))
                maximumLineCount: 1
                // As in the chat: a name's or a message's emoji in colour.
                font: ChatTools.textFont(Styles.largeFontSize)
                elide: Text.ElideRight
                color: Styles.dark
            }
            Text {
                objectName: "lastMessage"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font: ChatTools.textFont(Styles.mediumFontSize)
                color: Styles.dark
                // The client's text is data, isolated so that its direction marks stay inside it.
                // keys: the service names the media kind by a key of ours, VX_KEY in models/messenger/messenger_dialog.cpp
                readonly property string body: model.lastMessageMediaType ? qsTr(model.lastMessageMediaType)
                                                                          : Helpers.isolated(String(model.lastMessage || ""))
                text: (model.fromManager ? "<font color=\"#4BAE50\">" + qsTr("You: ") + "</font>" : "")
                      // The model gives a long message's beginning only (two lines show at most).
                      + String(body || "").replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            }
        }
    }
    ListSeparator { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
    MouseArea { anchors.fill: parent; onClicked: row.tapped() }
}
