import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook
import Voxline.MessengerDialogChat
import Voxline.ZoriChat

// One messenger dialog, pushed as the route "MessengerDialogChatView": the
// header with the client's name and number, closing and the actions, the
// chat panel with sending, files, templates and media. Its route answers
// false when the dialog was closed, true when it was transferred, nothing
// when the user went back.
// Properties (the route's record): dialog (value form), messengerBloc, context.
Page {
    id: page
    objectName: "MessengerDialogChatView"
    property var dialog: ({})
    property var messengerBloc: null
    property var context: null
    readonly property var navigator: context ? context.navigator : null
    readonly property alias model: vm
    property bool mediaPopupOpen: false
    property string draft: ""
    property bool leaving: false

    background: Rectangle { color: "white" }

    MessengerDialogChatViewModel {
        id: vm
        dialog: page.dialog
        onSnackBar: (message, alert) => Qt.callLater(() => {
            if (alert) SnackBarAlert.show(page, message)
            else SnackBarInfo.show(page, message)
        })
        onShowMediaPopup: page.openMediaPopup()
        // Nothing typed is lost: the failed text comes back above what was typed since.
        onUnsentText: (text) => { page.draft = vm.withUnsentText(page.draft, text); if (chatLoader.item && chatLoader.item.restore) chatLoader.item.restore() }
        // The one way a downloaded file opens; a file that will not open is reported, and the dialog reloads.
        onOpenFile: (path, fileName) => { if (!ChatTools.openFile(path)) vm.openFailed(fileName) }
        // The dialog left this manager: the screen closes with the route's answer, once,
        // with whatever was opened over it (a card or the add page of its sheet).
        onChanged: {
            if (vm.page !== "update" || page.leaving) return
            page.leaving = true
            Qt.callLater(() => { if (page.navigator) page.navigator.popItem(page, vm.isTransferred) })
        }
    }
    TileActions { id: calls; voipBloc: page.context ? page.context.voipBloc : null }
    // The calls open now (the telephony state's list).
    property int activeCalls: calls.callsCount

    // The context handed to the sheets opened from here: the main window's,
    // with the dialog-transfer modal of this chat.
    QtObject {
        id: chatContext
        readonly property var coreBloc: page.context ? page.context.coreBloc : null
        readonly property var voipBloc: page.context ? page.context.voipBloc : null
        readonly property var navigator: page.navigator
        function transferDialogModal(item, dialogId, parentBloc, toManagerFio, toManagerId) {
            const c = Qt.createComponent("qrc:/Voxline/ContactBook/TransferDialogModal.qml")
            if (c.status === Component.Ready) {
                // The row button is the modal's origin: a sent transfer closes the sheet above it.
                const m = c.createObject(item || page, { "origin": item, "dialogId": dialogId, "parentBloc": parentBloc,
                                                         "toManagerFio": toManagerFio, "toManagerId": toManagerId })
                if (m) { m.open(); return }
            }
            vm.transfer(toManagerId, "")
        }
    }

    // Call respects the five-calls limit like every control that starts a call.
    function callClient() {
        if (page.activeCalls >= 5) {
            SnackBarAlert.show(page, qsTr("You have reached maximum active calls"))
            return false
        }
        if (!calls.call(vm.phone, "")) return false
        if (page.navigator) page.navigator.push("CallView", { "context": page.context, "number": vm.phone })
        return true
    }
    function openTransfer() {
        const c = Qt.createComponent("qrc:/Voxline/ContactBook/TransferDialogSheet.qml")
        const args = { "number": vm.phone, "callerContext": chatContext, "parentBloc": vm.bloc, "dialogId": vm.dialog.id }
        const s = c.status === Component.Ready ? c.createObject(page, args) : transferSheet.createObject(page, args)
        if (s) s.open()
    }
    function openTemplates() {
        vm.loadTemplates()
        const s = templatesSheet.createObject(page, { "model": vm })
        s.picked.connect((text) => {
            if (chatLoader.item) chatLoader.item.insertTemplate(text)
            vm.useTemplates()
        })
        s.open()
        return s
    }
    // The popup of the selected files; the selection stays in the machine
    // when it is dismissed, and the next added file shows it again.
    function openMediaPopup() {
        if (page.mediaPopupOpen) return null
        const p = mediaPopup.createObject(page, { "model": vm })
        if (!p) { console.warn("media popup: " + mediaPopup.errorString()); return null }
        page.mediaPopupOpen = true
        // The page may be gone first (its route removed with the popup open).
        p.closed.connect(() => { if (page) page.mediaPopupOpen = false })
        p.addRequested.connect(() => page.attach())
        p.cancelled.connect(() => { vm.clearFiles(); page.mediaPopupOpen = false; p.close() })
        p.sent.connect(() => { vm.sendFiles(); page.mediaPopupOpen = false; p.close() })
        p.open()
        return p
    }
    // The attach flow: the sheet of sources, then the file picker or the templates.
    function attach() {
        const s = attachSheet.createObject(page)
        s.chosen.connect((type) => {
            if (type === "templates") page.openTemplates()
            else if (type === "files") fileDialog.createObject(page).open()
        })
        s.open()
        return s
    }
    function confirmClose() {
        const d = closeConfirm.createObject(page)
        d.open()
        return d
    }

    // The header's actions by their value (the model decides which are offered).
    function act(value) {
        switch (value) {
        case 0:
            page.openInsight()
            return
        case 1:
            page.pushAndReload("ContactPageClientActionView", {
                "kind": "create", "crmIntegrationExists": vm.crmIntegrationExists, "isDisabledSave": false,
                "parentBloc": vm.bloc, "callerContext": page.context,
                "client": Helpers.newClientTemplate(vm.phone, vm.clientName, vm.googleClientId, vm.projectId) })
            return
        case 2: {
            const c = Qt.createComponent("qrc:/Voxline/ContactBook/AddContactToExistingSheet.qml")
            const s = c.status === Component.Ready
                ? c.createObject(page, { "number": vm.phone, "callerContext": page.context, "parentBloc": vm.bloc }) : null
            if (s) s.open()
            return
        }
        case 3:
            page.pushAndReload("ContactPageClientActionView", {
                "kind": "edit", "contactId": vm.miniCrmClientId, "number": vm.phone,
                "crmIntegrationExists": vm.crmIntegrationExists, "isDisabledSave": false,
                "parentBloc": vm.bloc, "callerContext": page.context })
            return
        case 4:
            page.callClient()
            return
        case 5:
            vm.createEntityInCrm()
            return
        case 6:
            page.openTransfer()
            return
        }
    }
    function openInsight() {
        if (page.navigator)
            page.navigator.push("InsideInfoView", { "clientId": vm.googleClientId, "number": vm.phone, "context": page.context })
    }
    function pushAndReload(route, args) {
        if (!page.navigator) return
        page.navigator.push(route, args, (result) => { if (result === true && page && vm) vm.reload() })
    }

    header: ToolBar {
        objectName: "dialogChatBar"
        background: Rectangle { color: "white" }
        implicitHeight: 56 + strip.implicitHeight
        RowLayout {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 56
            spacing: 0
            ToolButton {
                objectName: "backButton"
                Layout.preferredWidth: 34
                icon.source: "qrc:/assets/images/ui/arrow_back.svg"
                icon.color: Styles.dark
                onClicked: if (page.navigator) page.navigator.pop()
            }
            DialogTitle {
                Layout.fillWidth: true
                name: vm.clientName
                phone: vm.page === "loaded" ? vm.phone : ""
                onCopied: SnackBarInfo.show(page, qsTr("Number copied to clipboard"))
            }
            CloseDialogButton {
                objectName: "closeDialogButton"
                visible: vm.page === "loaded"
                onClicked: page.confirmClose()
            }
            Item { visible: vm.page === "loaded"; Layout.preferredWidth: 10 }
            ToolButton {
                id: actionsButton
                objectName: "dialogActions"
                visible: vm.page === "loaded"
                icon.source: "qrc:/assets/images/ui/more_horiz.svg"
                icon.color: "#4BAE50"
                onClicked: actionsMenu.open()
                Menu {
                    id: actionsMenu
                    objectName: "dialogActionsMenu"
                    y: actionsButton.height
                    x: actionsButton.width - width
                    width: Math.min(280, page.width - 16)
                    DialogActionItem {
                        objectName: "actionCall"; value: 4; title: qsTr("Call"); iconName: "call"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionEditContact"; value: 3; title: qsTr("Edit contact"); iconName: "edit"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionCreateContact"; value: 1; title: qsTr("Create contact"); iconName: "add_contact"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionAddToExisting"; value: 2; title: qsTr("Add to existing"); iconName: "add_to_contact"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionInsight"; value: 0; title: qsTr("Vantix info"); iconName: "vantix_info"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionSendToCrm"; value: 5; title: qsTr("Send client data to CRM"); iconName: "send_to_crm"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                    DialogActionItem {
                        objectName: "actionTransfer"; value: 6; title: qsTr("Transfer dialog"); iconName: "transfer_dialog"
                        shown: vm.actions.includes(value); onTriggered: page.act(value)
                    }
                }
            }
        }
        DialogHeaderStrip {
            id: strip
            objectName: "dialogStrip"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: implicitHeight
            model: vm.page === "loaded" ? vm : null
            onInsightRequested: page.openInsight()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The chat is made while its page is fetched, a slice at a time
            // between frames, and kept across reloads: made when the page
            // came, it held the UI thread together with the page's rows.
            Loader {
                id: chatLoader
                anchors.fill: parent
                asynchronous: true
                sourceComponent: chat
                visible: vm.page === "loaded" && status === Loader.Ready
            }
            Loader {
                anchors.fill: parent
                active: !chatLoader.visible
                sourceComponent: vm.page === "error" ? errorView : loadingView
            }
        }
    }

    Component { id: loadingView; LoadingView { objectName: "dialogLoading" } }
    Component {
        id: errorView
        ErrorPage { objectName: "dialogError"; message: vm.errorMessage; onReload: vm.reload() }
    }
    Component {
        id: chat
        DropRegion {
            id: drop
            objectName: "dialogDropRegion"
            active: vm.canAttach
            onFilesDropped: (urls, bytes, format) => vm.addDropped(urls, bytes, format)
            function restore() { if (view.text !== page.draft) view.text = page.draft }
            function insertTemplate(text) {
                view.text = view.text === "" ? text : view.text + " " + text
                view.field.forceActiveFocus()
            }
            Component.onCompleted: view.text = page.draft
            ChatView {
                id: view
                anchors.fill: parent
                currentUser: vm.currentUser
                model: vm.messages
                isSms: false
                onTextChanged: page.draft = view.text
                attachAction: vm.canAttach ? function() { page.attach() } : null
                sendAction: function(message, field) {
                    view.text = ""
                    page.draft = ""
                    vm.send(message.text)
                }
                tapMediaAction: function(row, index) { vm.tapMedia(row, index) }
                loadEarlierAction: vm.isLastMessages ? null : function() {
                    const waiter = { done: null, then: function(f) { this.done = f } }
                    const finished = function() {
                        vm.earlierLoaded.disconnect(finished)
                        if (waiter.done) waiter.done()
                    }
                    vm.earlierLoaded.connect(finished)
                    vm.loadEarlier()
                    return waiter
                }
            }
        }
    }

    Component { id: attachSheet; AttachSheet {} }

    Component {
        id: fileDialog
        FileDialog {
            id: picker
            fileMode: FileDialog.OpenFiles
            title: vm.pickerTitle
            objectName: "filePicker"
            // Each letter as a pair ("*.[jJ][pP][gG]"): Qt's own dialog matches globs by case,
            // and a camera's "IMG_0001.JPG" is as allowed as "photo.jpg".
            nameFilters: [vm.allowedExtensions.map((e) => "*." + e.split("").map((ch) =>
                              ch.toLowerCase() !== ch.toUpperCase() ? "[" + ch.toLowerCase() + ch.toUpperCase() + "]" : ch)
                              .join("")).join(" ")]
            onAccepted: { vm.addFiles(picker.selectedFiles, "files"); picker.destroy() }
            onRejected: picker.destroy()
        }
    }

    Component { id: templatesSheet; TemplatesView {} }

    Component {
        id: transferSheet
        Popup {
            objectName: "transferSheet"
            property string number
            property var callerContext: null
            property var parentBloc: null
            property string dialogId
            parent: Overlay.overlay
            modal: true
            width: parent ? parent.width : 0
            height: parent ? parent.height * 0.6 : 400
            y: parent ? parent.height - height : 0
            padding: 0
            onClosed: destroy()
            contentItem: ContactBookView {
                transferDialog: true
                callerContext: parent ? parent.callerContext : null
                parentBloc: parent ? parent.parentBloc : null
                dialogId: parent ? parent.dialogId : ""
            }
        }
    }

    Component { id: mediaPopup; MediaPopup {} }

    Component {
        id: closeConfirm
        Dialog {
            id: dlg
            objectName: "closeConfirm"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            width: Math.min(parent.width - 24, 380)
            padding: 16
            background: Rectangle { color: "white"; radius: 8 }
            onClosed: destroy()
            contentItem: ColumnLayout {
                spacing: 20
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("Are you sure you want to end the conversation?")
                    font.family: "Open Sans"
                    font.pixelSize: Styles.largeFontSize
                    color: Styles.dark
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    readonly property real buttonWidth: Math.min(160, (dlg.availableWidth - 12) / 2)
                    PrimaryButton {
                        objectName: "closeConfirmYes"
                        text: qsTr("Yes")
                        width: parent.buttonWidth
                        height: 48
                        Layout.preferredWidth: width
                        onClicked: { vm.closeDialog(); dlg.close() }
                    }
                    CancelButton {
                        objectName: "closeConfirmNo"
                        text: qsTr("No")
                        width: parent.buttonWidth
                        height: 48
                        Layout.preferredWidth: width
                        onClicked: dlg.close()
                    }
                }
            }
        }
    }
}
