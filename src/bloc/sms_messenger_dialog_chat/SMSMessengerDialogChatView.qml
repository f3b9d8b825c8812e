import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook
import Voxline.SMSMessengerDialogChat

// The SMS chat with one number, pushed as the route
// "SMSMessengerDialogChatView": the header with the client's name and the
// number, the close button and the actions menu; the conversation on the
// chat panel in SMS mode; the sender chooser; the close question. The screen
// pops with true after a transfer and false after a close.
// Properties (the route's record): phone, clientId, context (the opener's
// view context: coreBloc, voipBloc, navigator).
Page {
    id: page
    objectName: "SMSMessengerDialogChatView"
    property string phone
    property string clientId
    property var context: null
    readonly property var navigator: context ? context.navigator : null
    readonly property alias model: vm
    readonly property alias chat: chatView
    background: Rectangle { color: "white" }

    SMSMessengerDialogChatViewModel {
        id: vm
        phone: page.phone
        coreBloc: page.context ? page.context.coreBloc : null
        onNotice: (text, alert, withLink) => {
            if (alert) page.alert(text, withLink)
            else SnackBarInfo.show(page, text)
        }
        // keys: VX_KEY in sms_messenger_dialog_chat_bloc.cpp
        onFailed: (text, withLink) => Qt.callLater(() => page.alert(qsTr(text), withLink))
        // A send that failed gives its text back, above what was typed since.
        onUnsent: (text) => { chatView.text = vm.withUnsentText(chatView.text, text) }
        onFinished: (transferred) => Qt.callLater(() => { if (page.navigator) page.navigator.pop(transferred) })
    }
    TileActions { id: calls; voipBloc: page.context ? page.context.voipBloc : null }

    function alert(text, withLink) {
        if (withLink && vm.supportLink !== "")
            SnackBarAlert.show(page, text, { "link": vm.supportLink, "linkText": qsTr("support") })
        else
            SnackBarAlert.show(page, text)
    }
    function copyPhone() {
        AppClipboard.setText(Helpers.clearedPhoneNumber(page.phone))
        Qt.callLater(() => SnackBarInfo.show(page, qsTr("Number copied to clipboard")))
    }

    // What the sheets opened here hand on: the opener's context, and the transfer modal.
    QtObject {
        id: chatContext
        readonly property var coreBloc: page.context ? page.context.coreBloc : null
        readonly property var voipBloc: page.context ? page.context.voipBloc : null
        readonly property var navigator: page.navigator
        property var transferDialogModal: function(origin, dialogId, parentBloc, toManagerFio, toManagerId) {
            const c = Qt.createComponent("qrc:/Voxline/ContactBook/TransferDialogModal.qml")
            const m = c.createObject(origin || page, { "origin": origin, "dialogId": dialogId, "parentBloc": parentBloc,
                                                      "toManagerFio": toManagerFio, "toManagerId": toManagerId })
            if (m) m.open()
            return m
        }
    }
    readonly property alias viewContext: chatContext

    // Sending: the model decides; the chooser asks for the sender when it must.
    function sendText(text) {
        const how = vm.send(text)
        // The text leaves the input at once: the busy cover stops clicks, not the keyboard,
        // and what is typed meanwhile must not be sent again with it.
        if (how === "send" || how === "initiate") chatView.text = ""
        else if (how === "chooser") page.openChooser(text)
    }
    function openChooser(text) {
        const c = Qt.createComponent("qrc:/Voxline/SMSMessengerDialogChat/SmsSenderChooser.qml")
        const s = c.createObject(page, { "numbers": vm.numbers })
        if (!s) return null
        s.picked.connect((index) => {
            const how = vm.sendFrom(index, text)
            if ((how === "send" || how === "initiate") && chatView.text === text) chatView.text = ""
        })
        s.open()
        return s
    }

    // A sheet of another module when it is there, else the book in a sheet of ours.
    function openBookSheet(file, props, bookFlags) {
        const c = Qt.createComponent("qrc:/Voxline/ContactBook/" + file)
        if (c.status === Component.Ready) {
            const s = c.createObject(page, props)
            if (s) s.open()
            return s
        }
        const f = fallbackSheet.createObject(page, { "props": props, "flags": bookFlags })
        if (f) f.open()
        return f
    }
    function openTransferSheet() {
        if (!vm.hasDialog) return null
        return openBookSheet("TransferDialogSheet.qml",
                             { "number": page.phone, "callerContext": chatContext, "parentBloc": vm.bloc, "dialogId": vm.dialogId },
                             { "transferDialog": true })
    }
    function openAddToExistingSheet() {
        const s = openBookSheet("AddContactToExistingSheet.qml",
                                { "number": page.phone, "callerContext": page.context, "parentBloc": vm.bloc },
                                { "addToExisting": true })
        // The chat reloads when the sheet is done (after a save on a page opened from it), not while it stands aside.
        if (s) (s.done !== undefined ? s.done : s.closed).connect(() => { if (page && vm) vm.reload() })
        return s
    }
    function pushAndReload(route, args) {
        if (!page.navigator) return
        page.navigator.push(route, args, (result) => { if (result === true && page && vm) vm.reload() })
    }
    function act(value) {
        switch (value) {
        case 0: {
            const id = vm.stateClientId !== "" ? vm.stateClientId : page.clientId
            if (id === "" || !page.navigator) return
            page.navigator.push("InsideInfoView", { "clientId": id, "number": vm.dialogPhone, "context": page.context })
            return
        }
        case 1:
            if (calls.callsCount >= 5) {
                SnackBarAlert.show(page, qsTr("You have reached maximum active calls"))
                return
            }
            if (calls.call(page.phone, "") && page.navigator)
                page.navigator.push("CallView", { "context": page.context, "number": page.phone })
            return
        case 2:
            page.pushAndReload("ContactPageClientActionView", {
                "kind": "create", "crmIntegrationExists": vm.crmIntegrationExists, "isDisabledSave": true,
                "parentBloc": vm.bloc, "callerContext": page.context,
                "client": Helpers.newClientTemplate(page.phone, "", page.clientId, vm.projectId) })
            return
        case 3:
            page.openAddToExistingSheet()
            return
        case 4:
            page.pushAndReload("ContactPageClientActionView", {
                "kind": "edit", "contactId": vm.miniCrmClientId, "number": page.phone,
                "crmIntegrationExists": vm.crmIntegrationExists, "isDisabledSave": false,
                "parentBloc": vm.bloc, "callerContext": page.context })
            return
        case 5:
            page.openTransferSheet()
            return
        }
    }

    header: ToolBar {
        objectName: "smsChatBar"
        background: Rectangle { color: "white" }
        implicitHeight: 60
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                objectName: "backButton"
                icon.source: "qrc:/assets/images/ui/arrow_back.svg"
                icon.color: "#BF000000"
                onClicked: if (page.navigator) page.navigator.pop()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                TextEdit {
                    id: nameText
                    objectName: "smsChatClientName"
                    readonly property bool elides: true
                    Layout.fillWidth: true
                    visible: vm.page === "loaded" && vm.hasMiniCrmClient
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.NoWrap
                    clip: true
                    text: vm.clientName
                    font.pixelSize: Styles.fontSizeLarge
                    color: Styles.dark
                    HoverHandler { id: nameHover }
                    PlainToolTip { visible: nameHover.hovered && nameText.implicitWidth > nameText.width; text: vm.clientName }
                }
                TextEdit {
                    id: phoneText
                    objectName: "smsChatPhone"
                    readonly property bool elides: true
                    Layout.fillWidth: true
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    clip: true
                    text: Helpers.prettyDirection(page.phone)
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeMedium
                    color: "#BF000000"
                    TapHandler { onLongPressed: page.copyPhone() }
                }
            }
            CloseDialogButton {
                objectName: "smsCloseDialogButton"
                visible: vm.page === "loaded" && vm.hasDialog
                onClicked: closeQuestion.open()
            }
            Item { visible: vm.page === "loaded"; implicitWidth: 10 - parent.spacing }
            ToolButton {
                id: menuButton
                objectName: "smsActionsButton"
                visible: vm.page === "loaded"
                icon.source: "qrc:/assets/images/ui/more_horiz.svg"
                icon.color: "#4BAE50"
                onClicked: actions.open()
                Menu {
                    id: actions
                    objectName: "smsActionsMenu"
                    y: menuButton.height
                    width: Math.min(260, page.width - 16)
                    SmsActionItem {
                        objectName: "smsActionCall"; value: 1; title: qsTr("Call"); iconName: "call"
                        onTriggered: page.act(value)
                    }
                    SmsActionItem {
                        objectName: "smsActionEdit"; value: 4; title: qsTr("Edit contact"); iconName: "edit"
                        shown: vm.hasMiniCrmClient && !vm.crmIntegrationExists
                        onTriggered: page.act(value)
                    }
                    SmsActionItem {
                        objectName: "smsActionCreate"; value: 2; title: qsTr("Create contact"); iconName: "add_contact"
                        shown: !vm.hasMiniCrmClient && !vm.crmIntegrationExists
                        onTriggered: page.act(value)
                    }
                    SmsActionItem {
                        objectName: "smsActionAddToExisting"; value: 3; title: qsTr("Add to existing"); iconName: "add_to_contact"
                        shown: !vm.hasMiniCrmClient && !vm.crmIntegrationExists
                        onTriggered: page.act(value)
                    }
                    SmsActionItem {
                        objectName: "smsActionInsight"; value: 0; iconName: "vantix_info"
                        title: vm.hasDialog ? qsTr("Vantix info") : qsTr("No vantix info")
                        // Only when it can act: a dialog open and a visitor id to show.
                        enabled: vm.hasDialog && (vm.stateClientId !== "" || page.clientId !== "")
                        onTriggered: page.act(value)
                    }
                    SmsActionItem {
                        objectName: "smsActionTransfer"; value: 5; title: qsTr("Transfer dialog"); iconName: "transfer_dialog"
                        enabled: vm.hasDialog
                        onTriggered: page.act(value)
                    }
                }
            }
        }
    }

    Item {
        anchors.fill: parent

        ChatView {
            id: chatView
            anchors.fill: parent
            visible: vm.page === "loaded" || vm.busy
            currentUser: ({ "id": vm.managerId })
            model: vm.messages
            isSms: true
            keepsTextOnSend: true
            sendAction: function(message, field) { page.sendText(message.text) }
        }
        Rectangle {
            objectName: "smsLoadingMore"
            visible: vm.page === "loaded" && vm.isLoadingMore
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 8
            color: "white"
            ProgressBar { anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                          indeterminate: true }
        }
        Rectangle {
            objectName: "smsBusy"
            anchors.fill: parent
            visible: vm.busy || (!vm.shownChat && vm.page === "loading") || vm.page === "update"
            color: vm.busy ? Qt.rgba(1, 1, 1, 0.7) : "white"
            // Covers the chat: nothing under it takes a click while the machine works.
            MouseArea { anchors.fill: parent; hoverEnabled: true }
            LoadingView { anchors.fill: parent }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "smsDisabled"
            visible: vm.page === "disabled"
            anchors { fill: parent; margins: 30 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: Styles.fontSizeMedium
            color: Styles.dark
            text: qsTr("There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.")
        }
        ErrorPage {
            objectName: "smsError"
            visible: vm.page === "error"
            anchors.fill: parent
            message: vm.errorText
            onReload: vm.reload()
        }
    }

    // The older page is asked for when the oldest message shows at the top of the list,
    // within a small tolerance (pixels), not only at the list's exact end. Checked once per
    // burst of scrolling, and whenever the list's content or the page changes: a list that
    // does not fill the view cannot be scrolled, so pages follow until it is filled or the
    // history ends.
    readonly property real olderTolerance: 24
    readonly property real listScroll: chatView.panel.list.view.contentY - chatView.panel.list.view.originY
    readonly property real listSlack: chatView.panel.list.view.height - chatView.panel.list.view.contentHeight
    onListScrollChanged: Qt.callLater(page.maybeLoadOlder)
    onListSlackChanged: fillCheck.restart()
    Connections {
        target: vm
        function onChanged() { fillCheck.restart() }
    }
    // Whether the list fills the view is asked once its rows are laid out.
    Timer { id: fillCheck; interval: 150; onTriggered: page.maybeLoadOlder(true) }
    function maybeLoadOlder(fillOnly) {
        const v = chatView.panel.list.view
        if (!v || vm.page !== "loaded" || !vm.canLoadOlder || v.count === 0 || v.contentHeight <= 0) return
        if (v.contentHeight <= v.height) {
            vm.loadOlder()
            return
        }
        if (fillOnly === true) return
        if (v.atYBeginning || v.indexAt(v.width / 2, v.contentY + page.olderTolerance) === v.count - 1) vm.loadOlder()
    }

    Dialog {
        id: closeQuestion
        objectName: "smsCloseQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(360, (parent ? parent.width : 360) - 32)
        padding: 20
        contentItem: ColumnLayout {
            spacing: 20
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: qsTr("Are you sure you want to end the conversation?")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: "Open Sans"
                font.pixelSize: Styles.fontSizeExtraLarge
                color: Styles.dark
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                PrimaryButton {
                    objectName: "smsCloseYes"
                    Layout.fillWidth: true
                    height: 48
                    text: qsTr("Yes")
                    onClicked: {
                        vm.closeDialog()
                        closeQuestion.close()
                    }
                }
                CancelButton {
                    objectName: "smsCloseNo"
                    Layout.fillWidth: true
                    height: 48
                    text: qsTr("No")
                    onClicked: closeQuestion.close()
                }
            }
        }
    }

    // The book in a sheet, while the contact book's own sheets are not there.
    Component {
        id: fallbackSheet
        Popup {
            id: sheet
            property var props: ({})
            property var flags: ({})
            parent: Overlay.overlay
            modal: true
            focus: true
            width: parent ? parent.width : 0
            height: parent ? parent.height * 0.6 : 400
            y: parent ? parent.height - height : 0
            padding: 0
            background: Rectangle { color: "white"; radius: 10 }
            onClosed: sheet.destroy()
            contentItem: ColumnLayout {
                spacing: 0
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.margins: 16
                    text: sheet.flags.transferDialog ? qsTr("Transfer dialog") : qsTr("Select contact")
                    font.pixelSize: Styles.fontSizeLarge
                    font.weight: Font.DemiBold
                    color: Styles.dark
                    elide: Text.ElideRight
                    readonly property bool elides: true
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(0, 0, 0, 0.12) }
                ContactBookView {
                    objectName: "sheetBook"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    transferDialog: sheet.flags.transferDialog === true
                    addToExisting: sheet.flags.addToExisting === true
                    callerContext: sheet.props.callerContext
                    number: sheet.props.number
                    parentBloc: sheet.props.parentBloc
                    dialogId: sheet.props.dialogId || ""
                    closeSheet: function() { sheet.close() }
                }
            }
        }
    }
}
