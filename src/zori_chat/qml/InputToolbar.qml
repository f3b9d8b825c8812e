import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.ZoriChat

// The input under the messages: the leading controls, a text field that
// grows up to maxLines lines and then scrolls, the trailing controls and the
// send button. Enter sends when sendOnEnter is on and never breaks the line;
// Shift+Enter breaks it. Sending an empty text does nothing; the text goes
// as typed, then the field is emptied (unless keepsTextOnSend: then the
// caller empties it once the message was really sent).
Item {
    id: toolbar
    property var currentUser: ({ id: "" })
    property bool sendOnEnter: false
    property bool keepsTextOnSend: false
    property bool alwaysShowSend: false
    property int maxLines: 5
    property real fontSize: 16
    property real lineHeight: 1.0
    property string placeholderText: qsTr("Write a message...")
    property Component label: null          // shown in the field instead of the placeholder
    property bool labelFloats: false        // the label stays above the text while there is text
    property color fieldColor: "#F5F5F5"
    property real fieldRadius: 25
    property real topPadding: 8
    property real sidePadding: 0
    property color lineColor: "transparent"   // the lines above and below
    property Component leading: null
    property Component trailing: null
    property bool trailingBeforeSend: true
    property Component sendButton: null     // gets `toolbar` as a context; calls toolbar.send()
    property color primaryColor: "#4BAE50"
    property alias text: field.text
    property alias field: field

    signal sendRequested(var message, var field)

    function send() {
        if (field.text === "") return
        const message = { user: toolbar.currentUser, createdAt: new Date(), text: field.text, medias: null }
        toolbar.sendRequested(message, field)
        if (!toolbar.keepsTextOnSend) field.text = ""
    }

    objectName: "inputToolbar"
    implicitHeight: box.implicitHeight + 8

    Rectangle {
        id: box
        y: 8
        width: parent.width
        implicitHeight: rowItem.implicitHeight + toolbar.topPadding + 8
        height: implicitHeight
        color: "transparent"
        Rectangle { width: parent.width; height: 1; color: toolbar.lineColor }
        Rectangle { width: parent.width; height: 1; anchors.bottom: parent.bottom; color: toolbar.lineColor }

        Row {
            id: rowItem
            x: toolbar.sidePadding + 4
            y: toolbar.topPadding
            width: parent.width - 2 * toolbar.sidePadding - 8
            spacing: 4
            readonly property real fixedWidth: (lead.item ? lead.width + spacing : 0)
                                              + (trailBefore.item ? trailBefore.width + spacing : 0)
                                              + (sendLoader.item ? sendLoader.width + spacing : 0)
                                              + (trailAfter.item ? trailAfter.width + spacing : 0)

            Loader { id: lead; sourceComponent: toolbar.leading; anchors.bottom: parent.bottom }

            Item {
                id: fieldBox
                width: rowItem.width - rowItem.fixedWidth
                // One line at first, growing with the text up to maxLines; then the text scrolls.
                readonly property real lineSize: metrics.lineSpacing * toolbar.lineHeight
                readonly property real maxHeight: Math.ceil(lineSize * Math.max(1, toolbar.maxLines)) + field.topPadding + field.bottomPadding
                height: Math.min(Math.max(field.implicitHeight, Math.ceil(lineSize) + field.topPadding + field.bottomPadding), maxHeight)
                anchors.bottom: parent.bottom
                FontMetrics { id: metrics; font: field.font }

                Rectangle {
                    anchors.fill: parent
                    color: toolbar.fieldColor
                    radius: Math.min(toolbar.fieldRadius, height / 2)
                }
                Flickable {
                    id: flick
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: field.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: field.lineCount > toolbar.maxLines ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                    function ensureVisible(r) {
                        if (contentY >= r.y) contentY = r.y
                        else if (contentY + height <= r.y + r.height) contentY = r.y + r.height - height + field.bottomPadding
                    }
                    TextArea.flickable: TextArea {
                        id: field
                        objectName: "inputField"
                        wrapMode: TextEdit.Wrap
                        font: ChatTools.textFont(toolbar.fontSize)
                        leftPadding: 18
                        rightPadding: 8
                        topPadding: 10
                        bottomPadding: 10
                        background: null
                        selectByMouse: true
                        placeholderText: toolbar.label ? "" : toolbar.placeholderText
                        placeholderTextColor: "grey"
                        onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                        Keys.onPressed: (event) => {
                            if (event.modifiers & Qt.ShiftModifier) return
                            // The Enter of the keypad is left to the field.
                            if (event.key === Qt.Key_Return && !(event.modifiers & Qt.KeypadModifier)) {
                                if (toolbar.sendOnEnter) toolbar.send()
                                event.accepted = true
                            }
                        }
                    }
                }
                Loader {
                    id: labelLoader
                    sourceComponent: toolbar.label
                    visible: field.text === "" || toolbar.labelFloats
                    x: 18
                    y: field.text !== "" && toolbar.labelFloats ? -height - 2 : (fieldBox.height - height) / 2
                    width: fieldBox.width - 26
                }
            }

            Loader { id: trailBefore; sourceComponent: toolbar.trailingBeforeSend ? toolbar.trailing : null; anchors.bottom: parent.bottom }
            Loader {
                id: sendLoader
                objectName: "sendButtonSlot"
                anchors.bottom: parent.bottom
                sourceComponent: toolbar.alwaysShowSend || field.text !== ""
                                 ? (toolbar.sendButton ? toolbar.sendButton : defaultSend) : null
            }
            Loader { id: trailAfter; sourceComponent: toolbar.trailingBeforeSend ? null : toolbar.trailing; anchors.bottom: parent.bottom }
        }
    }

    Component {
        id: defaultSend
        ToolButton {
            objectName: "sendButton"
            leftPadding: 8
            rightPadding: 8
            topPadding: 10
            bottomPadding: 10
            contentItem: ZvxIcon { codePoint: 59398; color: toolbar.primaryColor; size: 24 }
            onClicked: toolbar.send()
        }
    }
}
