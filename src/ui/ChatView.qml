import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ZoriChat

// The one configuration of the chat panel that both messenger chats show:
// the attach button when the chat allows files, the emoji picker under the
// panel (not in SMS mode) and, in SMS mode, the SMS counter label with the
// send lock past six parts.
Item {
    id: view
    property var currentUser: ({ id: "" })
    property alias model: panel.model             // the messages, newest first
    property var attachAction: null               // function; none: no attach button
    property bool isSms: false
    property var sendAction: null                 // function(message, field)
    property bool keepsTextOnSend: false          // the caller empties the input once sent
    property var tapMediaAction: null             // function(row, mediaIndex)
    property var loadEarlierAction: null          // function; may return a promise
    property alias text: panel.text               // the input's text
    property alias field: panel.field
    property alias panel: panel
    property color primaryColor: "#4BAE50"

    property bool emojiOpen: false
    readonly property bool smsLimitExceeded: isSms && counter.limitExceeded

    objectName: "chatView"

    SmsCounter {
        id: counter
        text: view.isSms ? panel.toolbar.text : ""
    }

    function toggleEmoji() {
        emojiOpen = !emojiOpen
        panel.toolbar.field.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ZoriChat {
            id: panel
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentUser: view.currentUser
            isSms: view.isSms
            primaryColor: view.primaryColor
            showTime: true
            showAvatars: false
            showUserNames: false
            maxBubbleWidth: view.width * 0.85
            ownTimeColor: Qt.rgba(1, 1, 1, 0.75)
            timeColor: Qt.rgba(0, 0, 0, 0.75)
            bubbleDecoration: (row) => ({ color: row.own ? view.primaryColor : "#F5F5F5", radius: 16 })
            tapMediaEnabled: view.tapMediaAction !== null
            onMediaTapped: (row, index) => { if (view.tapMediaAction) view.tapMediaAction(row, index) }
            loadEarlierAction: view.loadEarlierAction
            loadEarlierIndicator: Component {
                ProgressBar { objectName: "loadEarlierBar"; indeterminate: true; height: 4 }
            }
            onSendRequested: (message, field) => { if (view.sendAction) view.sendAction(message, field) }

            toolbar.maxLines: 11
            toolbar.fontSize: 16
            toolbar.lineHeight: 1.0
            toolbar.alwaysShowSend: true
            toolbar.trailingBeforeSend: true
            toolbar.sendOnEnter: !view.smsLimitExceeded
            toolbar.keepsTextOnSend: view.keepsTextOnSend
            toolbar.fieldColor: "#F7F7FC"
            toolbar.fieldRadius: 0
            toolbar.lineColor: "#EDEDED"
            toolbar.topPadding: view.isSms && panel.toolbar.text !== "" ? 18 : 8
            toolbar.labelFloats: view.isSms
            toolbar.label: view.isSms ? smsLabel : writeLabel
            toolbar.leading: view.attachAction ? attachButton : null
            toolbar.trailing: view.isSms ? null : emojiToggle
            toolbar.sendButton: sendButton
        }
        EmojiView {
            Layout.fillWidth: true
            Layout.preferredHeight: 256
            visible: view.emojiOpen && !view.isSms
            field: panel.toolbar.field
            primaryColor: view.primaryColor
        }
    }

    Component {
        id: writeLabel
        Text {
            id: writeText
            textFormat: Text.PlainText
            objectName: "writeMessageLabel"
            text: qsTr("Write message")
            font.pixelSize: 15
            color: "grey"
            // The Loader gives the width that ends before the buttons; a Text does not clip.
            elide: Text.ElideRight
            // One line's height, fixed: the toolbar centres the label by its height, and an
            // elided text laid out anew on that read would change it inside the binding.
            height: Math.ceil(lineMetrics.height)
            FontMetrics { id: lineMetrics; font: writeText.font }
        }
    }
    Component {
        id: smsLabel
        SmsInputLabel {
            textCount: counter.textCount
            smsCount: counter.smsCount
            limitExceeded: counter.limitExceeded
        }
    }
    Component {
        id: attachButton
        ToolButton {
            objectName: "attachButton"
            contentItem: ZvxIcon { codePoint: 59392; color: "grey"; size: 22 }
            onClicked: if (view.attachAction) view.attachAction()
        }
    }
    Component {
        id: emojiToggle
        ToolButton {
            objectName: "emojiToggle"
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                // The outlined smiley while the picker is closed, a grid of nine squares while it is open.
                Grid {
                    visible: view.emojiOpen
                    objectName: "emojiToggleApps"
                    anchors.centerIn: parent
                    columns: 3
                    spacing: 2
                    Repeater { model: 9; Rectangle { width: 5; height: 5; color: "grey" } }
                }
                Rectangle {
                    visible: !view.emojiOpen
                    objectName: "emojiToggleSmiley"
                    anchors.centerIn: parent
                    width: 20; height: 20; radius: 10
                    color: "transparent"
                    border.color: "grey"; border.width: 2
                    Rectangle { x: 5; y: 6; width: 3; height: 3; radius: 1.5; color: "grey" }
                    Rectangle { x: 12; y: 6; width: 3; height: 3; radius: 1.5; color: "grey" }
                    Rectangle { x: 5; y: 12; width: 10; height: 2; radius: 1; color: "grey" }
                }
            }
            onClicked: view.toggleEmoji()
        }
    }
    Component {
        id: sendButton
        ToolButton {
            objectName: "chatSendButton"
            enabled: !view.smsLimitExceeded
            contentItem: ZvxIcon { codePoint: 59398; color: view.smsLimitExceeded ? "#979797" : "#4BAE50"; size: 24 }
            onClicked: panel.toolbar.send()
        }
    }
}
