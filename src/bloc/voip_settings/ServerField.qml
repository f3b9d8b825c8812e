import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// A server address field with its label, hint and the error under it: the
// one form of the STUN-server and registration-server fields. Input beyond
// `maximumLength` is refused; each change hands the whole text to `changed`.
// Properties: initialValue, hintText, labelText, maximumLength, errorText
// (shown while not empty), validator (a function answering the error or "").
ColumnLayout {
    id: field
    property string initialValue
    property string hintText
    property string labelText
    property int maximumLength: 253
    property string errorText
    property var validator: null
    readonly property alias text: input.text
    readonly property alias input: input
    signal changed(string text)
    spacing: 2

    Label {
        textFormat: Text.PlainText
        text: field.labelText
        font.pixelSize: Styles.fontSizeMedium
        color: Styles.settingsTextColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        text: field.initialValue
        placeholderText: field.hintText
        maximumLength: field.maximumLength
        font.pixelSize: Styles.fontSizeMedium
        selectByMouse: true
        onTextEdited: field.changed(text)
    }
    Label {
        textFormat: Text.PlainText
        objectName: field.objectName + "Error"
        visible: field.errorText !== ""
        text: field.errorText
        color: Styles.hangUpRed
        font.pixelSize: Styles.fontSizeSmall
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
