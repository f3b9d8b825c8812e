import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.I18n
import Voxline.Ui
import Voxline.ContactBook

// The accompanying message of a dialog transfer, opened from the
// dialog-transfer button of an employee row in the transfer sheet. "Send"
// (only with a message) hands the transfer to the chat's state machine and,
// once it was handed over, closes itself and the sheet under it; when it
// could not be handed over it says why and stays. "Cancel" closes only
// itself, so another employee can be picked. Closing destroys it.
// Properties: origin (the row button; the sheet is found above it),
// dialogId, parentBloc (the chat's state machine), toManagerFio, toManagerId.
// Create it with those properties (any parent) and call open().
Dialog {
    id: modal
    objectName: "transferDialogModal"
    property var origin: null
    property string dialogId
    property var parentBloc: null
    property string toManagerFio
    property string toManagerId
    property string message
    readonly property bool filled: message !== ""
    property string refusal

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(420, (parent ? parent.width : 420) - 24)
    padding: 20
    onClosed: modal.destroy()

    // The book above the row button closes its sheet (a book takes the name its sheet gives it).
    function closeSheet() {
        for (let p = modal.origin; p; p = p.parent) {
            if (typeof p.closeBook === "function" && p.book !== undefined) {
                p.closeBook()
                return
            }
        }
    }
    function send() {
        if (!modal.filled) return
        const why = TransferDialogHandOff.send(modal.parentBloc, modal.dialogId, modal.toManagerId, modal.message)
        if (why !== "") {
            modal.refusal = why
            return
        }
        modal.close()
        modal.closeSheet()
    }

    contentItem: ColumnLayout {
        spacing: 10
        Text {
            textFormat: Text.PlainText
            objectName: "transferModalTitle"
            Layout.fillWidth: true
            text: qsTr("Accompanying message")
            wrapMode: Text.Wrap
            font.pixelSize: Styles.fontSizeExtraLarge
            color: Styles.dark
        }
        Text {
            textFormat: Text.PlainText
            objectName: "transferModalText"
            Layout.fillWidth: true
            text: I18n.format(qsTr("Accompanying_message_text"), { "toManagerFio": String(modal.toManagerFio) })
            wrapMode: Text.Wrap
            font.pixelSize: Styles.fontSizeMedium
            color: "#BF000000"
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.topMargin: 6
            // Up to six lines, then it scrolls.
            Layout.preferredHeight: Math.min(field.implicitHeight, 6 * field.font.pixelSize * 1.4 + field.topPadding + field.bottomPadding)
            TextArea {
                id: field
                objectName: "transferModalField"
                textFormat: TextEdit.PlainText
                placeholderText: qsTr("Enter the text")
                wrapMode: TextEdit.Wrap
                font.pixelSize: Styles.fontSizeMedium
                // An own background drops the style's padding: the text keeps clear of the border.
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                background: Rectangle { border.color: field.activeFocus ? Styles.green : "#9E9E9E"; border.width: 1; radius: 4 }
                onTextChanged: {
                    modal.message = text
                    modal.refusal = ""
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "transferModalRefusal"
            Layout.fillWidth: true
            visible: modal.refusal !== ""
            text: modal.refusal
            wrapMode: Text.Wrap
            font.pixelSize: Styles.fontSizeSmall
            color: Styles.red
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 10
            readonly property real buttonWidth: Math.min(160, (modal.availableWidth - spacing) / 2)
            Item { Layout.fillWidth: true }
            PrimaryButton {
                objectName: "transferModalSend"
                text: qsTr("Send")
                Layout.preferredWidth: parent.buttonWidth
                Layout.preferredHeight: 48
                width: parent.buttonWidth
                height: 48
                isEnabled: modal.filled
                onClicked: modal.send()
            }
            CustomButton {
                objectName: "transferModalCancel"
                text: qsTr("Cancel")
                Layout.preferredWidth: parent.buttonWidth
                Layout.preferredHeight: 48
                width: parent.buttonWidth
                height: 48
                textColor: "white"
                backgroundColor: Styles.red
                onClicked: modal.close()
            }
        }
    }
}
