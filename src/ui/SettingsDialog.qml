import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// A dialog as small as its content: the settings gears (120 × 120), `message`
// centred at size 16 weight 300 and a SettingsButton; a close icon in black
// at 60 % in the top-right corner closes it. Its button does not close it:
// the handler decides (call close()).
// Properties: message, buttonText (both shown as given).
// Signal: buttonClicked() (the `onPressed` callback). Open with open().
Dialog {
    id: dialog
    property string message
    property string buttonText
    signal buttonClicked()

    modal: true
    anchors.centerIn: parent
    width: Math.min(implicitWidth, (parent ? parent.width : 360) - 32)
    padding: 24
    topPadding: 32
    closePolicy: Popup.CloseOnEscape

    contentItem: ColumnLayout {
        spacing: 16
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/assets/images/settings/settings_gears.svg"
            sourceSize: Qt.size(120, 120)
            Layout.preferredWidth: 120
            Layout.preferredHeight: 120
        }
        Text {
            textFormat: Text.PlainText
            objectName: "settingsDialogText"
            Layout.fillWidth: true
            Layout.maximumWidth: 320
            text: dialog.message
            font.pixelSize: 16
            font.weight: Font.Light
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        SettingsButton {
            objectName: "settingsDialogButton"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.buttonText
            onClicked: dialog.buttonClicked()
        }
    }
    ToolButton {
        objectName: "settingsDialogClose"
        // Above the content (the popup's own item), so the content never takes its clicks.
        parent: dialog.background ? dialog.background.parent : null
        z: 100
        anchors { right: parent ? parent.right : undefined; top: parent ? parent.top : undefined }
        icon.source: "qrc:/assets/images/ui/close.svg"
        icon.color: "#99000000"
        onClicked: dialog.close()
    }
}
