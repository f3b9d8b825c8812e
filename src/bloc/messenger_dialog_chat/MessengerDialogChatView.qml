import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook
import Voxline.MessengerDialogChat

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
        onUnsentText: (text) => { if (page.draft === "") page.draft = text; if (chatLoader.item) chatLoader.item.restore() }
        onOpenFile: (path) => Qt.openUrlExternally("file://" + path)
        // The dialog left this manager: the screen closes with the route's answer, once.
        onChanged: {
            if (vm.page !== "update" || page.leaving) return
            page.leaving = true
            Qt.callLater(() => { if (page.navigator) page.navigator.pop(vm.isTransferred) })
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
                const m = c.createObject(page, { "dialogId": dialogId, "parentBloc": parentBloc,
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
    function openMediaPopup() {
        if (page.mediaPopupOpen) return
        const p = mediaPopup.createObject(page)
        page.mediaPopupOpen = true
        p.closed.connect(() => { page.mediaPopupOpen = false })
        p.open()
    }
    function confirmClose() {
        const d = closeConfirm.createObject(page)
        d.open()
        return d
    }

    header: ToolBar {
        objectName: "dialogChatBar"
        background: Rectangle { color: "white" }
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "backButton"
                Layout.preferredWidth: 34
                icon.source: "qrc:/assets/images/ui/arrow_back.svg"
                icon.color: Styles.dark
                onClicked: if (page.navigator) page.navigator.pop()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                TextEdit {
                    textFormat: TextEdit.PlainText
                    objectName: "dialogTitle"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    text: vm.clientName
                    font.pixelSize: Styles.largeFontSize
                    color: Styles.dark
                    wrapMode: TextEdit.NoWrap
                    clip: true
                    HoverHandler { id: titleHover }
                    ToolTip.visible: titleHover.hovered && text !== ""
                    ToolTip.text: text
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "dialogPhone"
                    Layout.fillWidth: true
                    visible: vm.page === "loaded" && vm.phone !== ""
                    text: vm.phone
                    font.pixelSize: Styles.mediumFontSize
                    color: Qt.rgba(0, 0, 0, 0.6)
                    elide: Text.ElideRight
                }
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
                contentItem: Text {
                    textFormat: Text.PlainText
                    // The three dots of the menu button, as written
                    text: "\u22EE"
                    font.pixelSize: 24
                    font.bold: true
                    color: "#4BAE50"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: actionsMenu.open()
                Menu {
                    id: actionsMenu
                    objectName: "dialogActionsMenu"
                    y: actionsButton.height
                    MenuItem {
                        objectName: "actionCall"
                        height: vm.phone !== "" ? implicitHeight : 0
                        visible: vm.phone !== ""
                        text: qsTr("Call")
                        icon.source: AppIcons.popupMenuIcon("call")
                        onTriggered: page.callClient()
                    }
                    MenuItem {
                        objectName: "actionTransfer"
                        text: qsTr("Transfer dialog")
                        icon.source: AppIcons.popupMenuIcon("transfer_dialog")
                        onTriggered: page.openTransfer()
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // The phone request under the header, for a channel that has no phone yet.
        Rectangle {
            objectName: "requestPhoneBar"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 30 : 0
            visible: vm.page === "loaded" && vm.phone === "" && vm.dialog.integrationName !== "chat"
            color: "#CC561E"
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Request phone number")
                color: "white"
                font.pixelSize: Styles.mediumFontSize
                elide: Text.ElideRight
            }
            TapHandler { onTapped: phoneMenu.open() }
            Menu {
                id: phoneMenu
                objectName: "requestPhoneMenu"
                y: parent.height
                width: parent.width
                Repeater {
                    // The option names, as written
                    model: ["English", "Ukrainian", "Bulgarian", "Russian"]
                    delegate: MenuItem {
                        objectName: "phoneOption_" + modelData
                        text: modelData
                        height: 48
                        onTriggered: vm.requestPhoneNumberIn(modelData)
                    }
                }
            }
        }
        Loader {
            id: chatLoader
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: vm.page === "loaded" ? chat : vm.page === "error" ? errorView : loadingView
        }
    }

    Component { id: loadingView; LoadingView { objectName: "dialogLoading" } }
    Component {
        id: errorView
        ErrorPage { objectName: "dialogError"; message: vm.errorMessage; onReload: vm.reload() }
    }
    Component {
        id: chat
        DropArea {
            id: drop
            objectName: "dialogDropRegion"
            enabled: vm.canAttach
            onDropped: (event) => { if (event.hasUrls) vm.addFiles(event.urls, "") }
            function restore() { if (view.text === "") view.text = page.draft }
            function insertTemplate(text) {
                view.text = text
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
                attachAction: vm.canAttach ? function() { attachMenu.popup(view, 0, view.height - 60) } : null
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
            Menu {
                id: attachMenu
                objectName: "attachMenu"
                MenuItem {
                    objectName: "attachFiles"
                    text: qsTr("file")
                    onTriggered: fileDialog.createObject(page).open()
                }
                MenuItem {
                    objectName: "attachTemplates"
                    text: qsTr("Templates")
                    onTriggered: page.openTemplates()
                }
            }
        }
    }

    Component {
        id: fileDialog
        FileDialog {
            id: picker
            fileMode: FileDialog.OpenFiles
            title: qsTr("Select files")
            nameFilters: [vm.allowedExtensions.map((e) => "*." + e).join(" ")]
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

    // The selected files, until the media popup takes this place.
    Component {
        id: mediaPopup
        Dialog {
            objectName: "mediaPopup"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 400)
            modal: true
            background: Rectangle { color: "white"; radius: 8 }
            title: qsTr("Send files")
            onClosed: { if (!sent) vm.clearFiles(); destroy() }
            property bool sent: false
            contentItem: ColumnLayout {
                spacing: 4
                Repeater {
                    model: vm.selectedFileNames
                    delegate: Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: modelData
                        elide: Text.ElideMiddle
                        font.pixelSize: Styles.mediumFontSize
                        color: Styles.dark
                    }
                }
            }
            footer: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                CancelButton {
                    objectName: "mediaPopupCancel"
                    text: qsTr("Cancel")
                    width: 120
                    height: 40
                    onClicked: close()
                }
                PrimaryButton {
                    objectName: "mediaPopupSend"
                    text: qsTr("Send")
                    width: 120
                    height: 40
                    onClicked: { sent = true; vm.sendFiles(); close() }
                }
                Item { Layout.preferredWidth: 8 }
            }
        }
    }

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
