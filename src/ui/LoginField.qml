import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The user-name field: an outlined text field (corner radius 4, green border
// while focused) with a person icon before the text, text size 16 and at most
// `maxLength` characters. The label rests inside the empty field and floats
// onto the border (green while focused) once it is focused or has text; the
// hint shows only in a focused empty field, so the two never show together.
// Properties: labelText, hintText, errorText (shown under the field),
// maxLength (120), validator (function(text) -> error text, or null; shown
// after the first edit when errorText is empty), text, input (the TextField).
// Signals: edited(text) on every change by the user (the `onChanged`
// callback), accepted() on the keyboard action ("next").
// A tap outside the field removes the focus: the page takes it (LoginView
// does; any page may: `TapHandler { onTapped: page.forceActiveFocus() }`).
FocusScope {
    id: root
    property string labelText
    property string hintText
    property string errorText
    property int maxLength: 120
    property var validator: null
    property alias text: input.text
    property alias input: input
    property url iconSource: "qrc:/assets/images/login/person.svg"
    // PasswordField's parts.
    property bool _password: false
    property bool _obscured: false
    property Component _trailing: null
    property bool _touched: false
    readonly property string shownError: errorText !== "" ? errorText
        : (validator && _touched ? (validator(input.text) || "") : "")
    signal edited(string text)
    signal accepted()

    implicitWidth: 280
    implicitHeight: box.y + box.height + (error.visible ? error.height + 4 : 0)

    readonly property bool floating: input.activeFocus || input.text !== "" || input.preeditText !== ""

    Rectangle {
        id: box
        y: 8
        width: root.width
        height: 56
        radius: 4
        color: "white"
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Styles.green : (root.shownError !== "" ? Styles.hangUpRed : "#8A8F8A")
    }
    AppIcon {
        id: icon
        anchors { left: box.left; leftMargin: 12; verticalCenter: box.verticalCenter }
        source: root.iconSource
        size: 22
        pictureWidth: 22
        fit: Image.PreserveAspectFit
        color: Styles.dark
    }
    Loader {
        id: trailing
        anchors { right: box.right; rightMargin: 4; verticalCenter: box.verticalCenter }
        sourceComponent: root._trailing
        active: root._trailing !== null
    }
    TextField {
        id: input
        objectName: root.objectName !== "" ? root.objectName + "Input" : ""
        focus: true
        anchors { left: icon.right; leftMargin: 8; right: trailing.active ? trailing.left : box.right
                  rightMargin: trailing.active ? 4 : 12; verticalCenter: box.verticalCenter }
        background: null
        leftPadding: 0
        rightPadding: 0
        topPadding: 6
        bottomPadding: 6
        // The hint is drawn below, cut to the field's width.
        placeholderText: ""
        maximumLength: root.maxLength
        font.pixelSize: 16
        color: Styles.dark
        selectByMouse: true
        echoMode: root._password && root._obscured ? TextInput.Password : TextInput.Normal
        EnterKey.type: root._password ? Qt.EnterKeyDone : Qt.EnterKeyNext
        onTextEdited: { root._touched = true; root.edited(text) }
        onAccepted: root.accepted()
    }
    Text {
        textFormat: Text.PlainText
        objectName: root.objectName !== "" ? root.objectName + "Hint" : ""
        anchors { left: input.left; right: input.right; verticalCenter: input.verticalCenter }
        visible: input.activeFocus && input.text === "" && input.preeditText === ""
        text: root.hintText
        font.pixelSize: 16
        color: "#8A8F8A"
        elide: Text.ElideRight
    }
    Rectangle {
        // The label: inside the empty field, or on the border line.
        id: labelBack
        x: root.floating ? 10 : input.x - 4
        y: root.floating ? box.y - height / 2 : box.y + (box.height - height) / 2
        width: Math.min(label.implicitWidth, maxLabelWidth) + 8
        height: label.implicitHeight
        readonly property real maxLabelWidth: root.floating ? box.width - 28 : input.width
        color: root.floating ? "white" : "transparent"
        Text {
            textFormat: Text.PlainText
            id: label
            objectName: root.objectName !== "" ? root.objectName + "Label" : ""
            x: 4
            width: parent.width - 8
            text: root.labelText
            font.pixelSize: root.floating ? 12 : 16
            color: input.activeFocus ? Styles.green : "#5C615C"
            elide: Text.ElideRight
        }
    }
    Text {
        textFormat: Text.PlainText
        id: error
        objectName: root.objectName !== "" ? root.objectName + "Error" : ""
        anchors { left: box.left; right: box.right; top: box.bottom; topMargin: 4; leftMargin: 12; rightMargin: 12 }
        visible: root.shownError !== ""
        text: root.shownError
        color: Styles.hangUpRed
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
