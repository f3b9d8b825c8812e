import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The dialog header's title: the client's name (selectable, one line, its
// whole text in a tooltip) and, when there is one, the phone under it
// (selectable; a long press copies its digits).
// Properties: name, phone. Signal: copied() after the digits went to the clipboard.
ColumnLayout {
    id: root
    property string name
    property string phone
    signal copied()
    spacing: 0

    TextEdit {
        id: nameText
        objectName: "dialogTitle"
        readonly property bool elides: true
        Layout.fillWidth: true
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.NoWrap
        clip: true
        text: root.name
        font.pixelSize: Styles.largeFontSize
        color: Styles.dark
        HoverHandler { id: titleHover }
        // Only a name the title cuts.
        PlainToolTip { visible: titleHover.hovered && root.name !== "" && nameText.contentWidth > nameText.width + 0.5; text: root.name }
    }
    TextEdit {
        objectName: "dialogPhone"
        readonly property bool elides: true
        Layout.fillWidth: true
        visible: root.phone !== ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.NoWrap
        clip: true
        text: Helpers.prettyDirection(root.phone)
        font.pixelSize: Styles.mediumFontSize
        color: Qt.rgba(0, 0, 0, 0.6)
        TapHandler {
            onLongPressed: {
                AppClipboard.setText(Helpers.clearedPhoneNumber(root.phone))
                Qt.callLater(root.copied)
            }
        }
    }
}
