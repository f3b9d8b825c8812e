import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Voxline.Ui

// One input of the contact action page: the label (upper case, always above
// the text), the icon before the text, at most 50 characters, the error of
// the last check under it (a stored text longer than that is kept whole), and, for a direction, the three-dot menu with its
// Delete item after the text.
// Properties: label (shown as given), icon (an icon-font name), hintText,
// text (the starting text), showMenu, error (the check's translated answer),
// autofocus.
// Signals: edited(string text) — the user changed the text; deleteRequested().
ColumnLayout {
    id: root
    property string label
    property string icon
    property string hintText
    property string text
    property bool showMenu: false
    property string error
    property bool autofocus: false
    readonly property alias field: input
    signal edited(string text)
    signal deleteRequested()
    spacing: 0

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.leftMargin: 40
        text: root.label
        elide: Text.ElideRight
        font.pixelSize: Styles.fontSizeSmall
        color: root.error !== "" ? Styles.hangUpRed : (input.activeFocus ? Styles.green : Styles.secondaryText)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            textFormat: Text.PlainText
            Layout.preferredWidth: 32
            horizontalAlignment: Text.AlignHCenter
            text: root.icon
            font.family: "Material Icons"
            font.pixelSize: 22
            color: Styles.secondaryText
        }
        TextField {
            id: input
            objectName: root.objectName + "Input"
            Layout.fillWidth: true
            text: root.text
            placeholderText: root.hintText
            // 50 for what is typed; a longer stored value is shown whole, never cut (and saved cut).
            maximumLength: Math.max(50, root.text.length)
            selectByMouse: true
            Material.accent: root.error !== "" ? Styles.hangUpRed : Styles.green
            font.pixelSize: Styles.fontSizeMedium
            focus: root.autofocus
            onTextEdited: root.edited(text)
            Component.onCompleted: if (root.autofocus) forceActiveFocus()
        }
        ToolButton {
            id: menuButton
            objectName: root.objectName + "Menu"
            visible: root.showMenu
            implicitWidth: 40
            implicitHeight: 40
            contentItem: Text {
                textFormat: Text.PlainText
                text: "more_vert"
                font.family: "Material Icons"
                font.pixelSize: 22
                color: Styles.secondaryText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: menu.open()
            Menu {
                id: menu
                y: menuButton.height
                background: Rectangle { implicitWidth: 150; color: "white"; radius: 4; border.color: Styles.divider }
                MenuItem {
                    objectName: root.objectName + "Delete"
                    contentItem: RowLayout {
                        spacing: 12
                        Text { textFormat: Text.PlainText; text: "delete"; font.family: "Material Icons"; font.pixelSize: 20; color: Styles.secondaryText }
                        Text { textFormat: Text.PlainText; text: qsTr("Delete"); font.pixelSize: Styles.fontSizeMedium; color: Styles.dark; Layout.fillWidth: true }
                    }
                    onTriggered: root.deleteRequested()
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: root.objectName + "Error"
        visible: root.error !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 40
        text: root.error
        wrapMode: Text.Wrap
        font.pixelSize: Styles.fontSizeSmall
        color: Styles.hangUpRed
    }
}
