import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Call

// The dial pad: a number field and fifteen keys. It is the main window's
// "Dialer" page and, with isModal, the content of the dial-pad sheet. The
// field is the source of truth; the dialer state machine of the context
// mirrors it for the next dial pad that opens.
// Properties: context (the view context: dialerBloc, voipBloc, navigator),
// isModal (a header with a close button), tonesOnly (the call screen's pad:
// its keys are tones for the far end, and what they type is not kept for the
// other dial pads). Signal: closeRequested().
Item {
    id: root
    objectName: "DialerView"
    property var context: null
    property bool isModal: false
    property bool tonesOnly: false
    signal closeRequested()

    readonly property var dialerBloc: context ? context.dialerBloc : null
    // The field's text after the last edit, key or clearing: what an edit is filtered against.
    property string lastText: ""

    implicitWidth: Styles.dialerWidth
    implicitHeight: content.implicitHeight

    CallViewModel { id: calls; voipBloc: root.context ? root.context.voipBloc : null }

    Component.onCompleted: {
        const initial = root.dialerBloc && root.dialerBloc.state ? root.dialerBloc.state.phoneNumber : ""
        root.setNumber(initial || "")
        field.forceActiveFocus()
        if (root.visible && !root.tonesOnly && calls.callsCount === 0) calls.prepareCall()
    }
    // The dial pad shown, typed into or its call key touched: the user means
    // to call, so the offer is gathered now and the INVITE leaves at once.
    // (Keys pressed during a call are tones for it, not a new call.) Shown
    // again because a call screen closed over it is no such intent: a kept
    // offer's peer connection would tick for its whole lifetime after the call.
    property bool hiddenByCall: false
    onVisibleChanged: {
        if (!visible) {
            root.hiddenByCall = calls.callsCount > 0
            return
        }
        const back = root.hiddenByCall
        root.hiddenByCall = false
        if (!back && !root.tonesOnly && calls.callsCount === 0) calls.prepareCall()
    }
    function intent() { if (calls.callsCount === 0) calls.prepareCall() }

    // Text set by the keys or the clear icon: not filtered.
    function setNumber(text) {
        root.lastText = text
        field.text = text
        field.cursorPosition = text.length
    }
    function append(ch) { root.setNumber(field.text + ch) }
    function press(key, digit) {
        root.intent()
        root.append(digit)
        calls.sendDtmf(digit)
    }
    function call() {
        const number = field.text
        if (number.length === 0) {
            SnackBarInfo.show(root, qsTr("Please fill phone number"))
            return
        }
        if (calls.callsCount >= 5 || !calls.callNumber(number)) {
            SnackBarAlert.show(root, qsTr("You have reached maximum active calls"))
            return
        }
        root.setNumber("")
    }
    function sms() {
        const number = field.text
        if (number.length === 0) {
            SnackBarAlert.show(root, qsTr("Enter recipient's number"))
            return
        }
        if (!DialerInput.isFullNumber(number)) {
            SnackBarAlert.show(root, qsTr("Enter full recipient's number"))
            return
        }
        const nav = root.context ? root.context.navigator : null
        if (nav)
            nav.push("SMSMessengerDialogChatView", { "phone": number, "clientId": "", "context": root.context })
    }

    // A tap outside the field takes the keyboard focus away.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { root.forceActiveFocus(); mouse.accepted = false }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            RowLayout {
                objectName: "dialerModalHeader"
                visible: root.isModal
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Layout.preferredHeight: 50
                Label {
                    textFormat: Text.PlainText
                    text: qsTr("Dialer")
                    font.pixelSize: Styles.fontSizeLarge
                    font.bold: true
                    color: Styles.dark
                    Layout.fillWidth: true
                }
                IconButton {
                    objectName: "dialerCloseButton"
                    iconName: "close"
                    onActivated: root.closeRequested()
                }
            }

            TextField {
                id: field
                objectName: "dialerNumberField"
                Layout.fillWidth: true
                Layout.leftMargin: Styles.dialerHorizontalPadding
                Layout.rightMargin: Styles.dialerHorizontalPadding
                Layout.topMargin: 8
                horizontalAlignment: TextInput.AlignHCenter
                maximumLength: 120
                placeholderText: qsTr("Type phone number")
                font.pixelSize: Styles.fontSizeLarge
                rightPadding: 40
                leftPadding: 40
                background: Rectangle { radius: 6; color: "#F2F3F2" }
                onTextChanged: if (root.dialerBloc && !root.tonesOnly) root.dialerBloc.add("PhoneNumberChangedDialerEvent", { "phoneNumber": text })
                onTextEdited: {
                    root.intent()
                    const r = DialerInput.filter(root.lastText, text, cursorPosition)
                    root.lastText = r.text
                    if (r.text !== text) text = r.text
                    cursorPosition = r.cursor
                }
                onAccepted: root.call()
                IconButton {
                    objectName: "dialerClearButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length > 0
                    iconName: "close"
                    iconColor: Styles.grey
                    iconSize: 20
                    onActivated: root.setNumber("")
                }
            }

            Grid {
                id: pad
                objectName: "dialerPad"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Styles.dialerPadding
                Layout.bottomMargin: Styles.dialerPadding
                columns: 3
                readonly property real key: Styles.buttonSizeDialPad
                columnSpacing: Math.max(8, (Math.min(Styles.dialPadRowWidth, root.width - 2 * Styles.dialerHorizontalPadding) - 3 * key) / 2)
                rowSpacing: Styles.dialerPadding
                Repeater {
                    model: [
                        { "key": "one", "face": "1", "sub": " " }, { "key": "two", "face": "2", "sub": "ABC" },
                        { "key": "three", "face": "3", "sub": "DEF" }, { "key": "four", "face": "4", "sub": "GHI" },
                        { "key": "five", "face": "5", "sub": "JKL" }, { "key": "six", "face": "6", "sub": "MNO" },
                        { "key": "seven", "face": "7", "sub": "PQRS" }, { "key": "eight", "face": "8", "sub": "TUV" },
                        { "key": "nine", "face": "9", "sub": "WXYZ" }, { "key": "asterisk", "face": "\uFF0A", "sub": "", "digit": "*" },
                        { "key": "zero", "face": "0", "sub": "+" }, { "key": "hash", "face": "#", "sub": "" },
                        { "key": "sms" }, { "key": "call" }, { "key": "delete" }
                    ]
                    delegate: AbstractButton {
                        id: keyButton
                        required property var modelData
                        readonly property string kind: modelData.key
                        readonly property bool isDigit: kind !== "sms" && kind !== "call" && kind !== "delete"
                        objectName: "dialerKey_" + kind
                        width: pad.key
                        height: pad.key
                        hoverEnabled: true
                        ToolTip.visible: hovered && (kind === "sms" || kind === "delete")
                        ToolTip.text: kind === "sms" ? qsTr("Send SMS") : qsTr("Delete symbol")
                        ToolTip.delay: 600
                        function act() {
                            if (isDigit) root.press(kind, modelData.digit || modelData.face)
                            else if (kind === "call") root.call()
                            else if (kind === "sms") root.sms()
                            else if (field.text.length > 0) root.setNumber(field.text.slice(0, -1))
                        }
                        onHoveredChanged: if (hovered && kind === "call") calls.prepareCall()
                        onPressed: if (kind === "call") calls.prepareCall()
                        onClicked: act()
                        onPressAndHold: kind === "zero" ? root.append("+") : act()
                        background: Rectangle {
                            radius: width / 2
                            color: keyButton.kind === "call" ? Styles.green
                                 : keyButton.isDigit ? (keyButton.pressed ? "#DADCDA" : "#EEEFEE") : (keyButton.pressed ? "#EEEFEE" : "transparent")
                        }
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                visible: keyButton.isDigit
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: keyButton.modelData.face || ""
                                    font.pixelSize: Styles.fontSizeDialPad
                                    color: Styles.dark
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: (keyButton.modelData.sub || "").length > 0
                                    text: keyButton.modelData.sub || ""
                                    font.pixelSize: Styles.dialPadTextFontSize
                                    color: Styles.secondaryText
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                visible: !keyButton.isDigit && keyButton.kind !== "sms"
                                text: keyButton.kind === "call" ? "call" : "backspace"
                                font.family: "Material Icons"
                                font.pixelSize: keyButton.kind === "call" ? 30 : 26
                                color: keyButton.kind === "call" ? "white" : Styles.grey
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: keyButton.kind === "sms"
                                source: "qrc:/assets/images/smsIcon.svg"
                                size: 24
                                pictureWidth: 35
                                fit: Image.PreserveAspectFit
                            }
                        }
                    }
                }
            }
        }
    }
}
