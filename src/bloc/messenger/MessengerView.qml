import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Messenger

// The messenger tab: the count of dialogs waiting for a manager with "Take a
// dialog", the manager's open dialogs, and the door to each dialog's chat. A
// user without a messenger account sees where to connect one.
// Properties: context (the view context: coreBloc, navigator).
Item {
    id: root
    objectName: "MessengerView"
    property var context: null
    readonly property alias model: vm

    MessengerViewModel {
        id: vm
        coreBloc: root.context ? root.context.coreBloc : null
        onFailed: (message) => Qt.callLater(() => SnackBarAlert.show(root, message))
    }

    function openDialog(index) {
        const d = vm.dialogs.get(index)
        if (!d || !root.context || !root.context.navigator) return
        vm.openDialog(d.id)
        const done = (result) => { if (root && vm) vm.chatClosed(result) }
        if (d.isSmsMessengerDialog)
            root.context.navigator.push("SMSMessengerDialogChatView",
                                        { "phone": d.phone, "clientId": d.googleClientId, "context": root.context }, done)
        else
            root.context.navigator.push("MessengerDialogChatView",
                                        { "dialog": d, "messengerBloc": vm.bloc, "context": root.context }, done)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: vm.page === "loaded" ? loadedView
            : vm.page === "noLumoId" ? noLumoIdView
            : vm.page === "error" ? errorView : loadingView
    }

    Component { id: loadingView; LoadingView { objectName: "messengerLoading" } }
    Component {
        id: errorView
        ErrorPage { objectName: "messengerError"; message: vm.errorMessage; onReload: vm.reload() }
    }
    Component {
        id: loadedView
        ColumnLayout {
            objectName: "messengerLoaded"
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    objectName: "messengerWaitingCount"
                    Layout.fillWidth: true
                    // As high as the shaped line: its implicit height sometimes
                    // follows the first font's metrics, lower than the line drawn.
                    Layout.preferredHeight: Math.ceil(contentHeight)
                    text: qsTr("New requests") + ": " + vm.dialogsWithoutManager
                    font.pixelSize: Styles.mediumFontSize
                    font.weight: 600
                    elide: Text.ElideRight
                    color: Styles.dark
                }
                PrimaryButton {
                    objectName: "messengerTakeDialog"
                    text: qsTr("Take a dialog")
                    width: 160
                    height: 48
                    fontSize: Styles.mediumFontSize
                    fontWeight: 400
                    isEnabled: vm.canTakeDialog
                    onClicked: vm.takeDialog()
                }
            }
            ListSeparator { Layout.fillWidth: true }
            ProgressBar {
                objectName: "messengerTaking"
                Layout.fillWidth: true
                visible: vm.isTakingDialog
                indeterminate: true
            }
            ListView {
                id: list
                objectName: "messengerDialogs"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: vm.dialogs.count > 0
                clip: true
                model: vm.dialogs
                ScrollBar.vertical: ScrollBar {}
                delegate: MessengerDialogRow {
                    width: ListView.view.width
                    onTapped: root.openDialog(index)
                }
            }
            EmptyPage {
                objectName: "messengerEmpty"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: vm.dialogs.count === 0
                text: QT_TR_NOOP("empty_messengers")
            }
        }
    }
    Component {
        id: noLumoIdView
        Flickable {
            objectName: "messengerNoLumoId"
            contentHeight: column.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: column
                width: parent.width
                y: Math.max(16, (root.height - implicitHeight) / 2)
                spacing: 12
                Image {
                    Layout.alignment: Qt.AlignHCenter
                    source: "qrc:/assets/images/croco/croco_doesnt_know.svg"
                    sourceSize.width: 200
                    Layout.preferredWidth: Math.min(200, root.width - 32)
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(400, root.width - 32)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Styles.mediumFontSize
                    color: Styles.dark
                    text: qsTr("To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: ")
                }
                // The channels' own names, as written
                HyperlinkButton { objectName: "linkTelegram"; Layout.alignment: Qt.AlignHCenter; text: "Telegram"; url: vm.telegramLink; fontSize: 14 }
                HyperlinkButton { objectName: "linkViber"; Layout.alignment: Qt.AlignHCenter; text: "Viber"; url: vm.viberLink; fontSize: 14 }
                HyperlinkButton { objectName: "linkMessenger"; Layout.alignment: Qt.AlignHCenter; text: "Messenger"; url: vm.messengerLink; fontSize: 14 }
            }
        }
    }
}
