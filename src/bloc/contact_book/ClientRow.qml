import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// One client of the clients tab: the avatar (opens the card; inert when the
// book adds to an existing client), the name and the main contact, and at the
// end the call button (or the add button); open, the row of actions: Info,
// Edit (without a CRM integration), Message, Vantix.
// Properties: record (the client's value form), key, book, bookModel, actions, open.
// Signal: toggled() — the row's head was pressed.
Column {
    id: row
    required property var record
    required property string key
    required property var book
    required property var bookModel
    required property var actions
    property bool open: false
    signal toggled()
    objectName: "clientRow_" + key
    readonly property var main: record.mainContact
    readonly property string mainValue: main ? Helpers.prettyDirection(main.value) : ""
    readonly property string firstPhone: record.hasPhone ? record.phones[0].value : ""
    readonly property string visitorId: record.googleClientId ? record.googleClientId : ""
    readonly property var callerContext: book.callerContext

    function openCard() {
        book.openPage("ContactPageClientView", { "client": record, "crmIntegrationExists": bookModel.crmIntegrationExists,
                                                 "callerContext": book.pageContext })
    }
    function editContact() {
        book.openPage("ContactPageClientActionView", {
            "kind": "edit", "contactId": record.id, "number": mainValue, "crmIntegrationExists": bookModel.crmIntegrationExists,
            "parentBloc": book.parentBloc, "isDisabledSave": false, "callerContext": book.callerContext })
    }
    function message() {
        book.openPage("SMSMessengerDialogChatView", { "phone": firstPhone, "clientId": visitorId, "context": book.callerContext })
    }
    function insight() {
        const args = { "clientId": visitorId, "context": book.callerContext }
        if (record.hasMainContact && record.hasPhone) args.number = firstPhone
        book.openPage("InsideInfoView", args)
    }

    ItemDelegate {
        id: head
        objectName: "clientRowHead"
        width: row.width
        height: 64
        onClicked: row.toggled()
        contentItem: RowLayout {
            spacing: 12
            AvatarButton {
                objectName: "clientAvatar"
                name: row.record.fullName
                tapAction: row.book.addToExisting ? null : row.openCard
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    objectName: "clientName"
                    Layout.fillWidth: true
                    readonly property string name: Helpers.prettyDirection(row.record.fullName)
                    text: Helpers.isolated(name)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Styles.fontSizeMedium
                    color: "#DE000000"
                    HoverHandler { id: nameHover }
                    PlainToolTip { visible: nameHover.hovered && parent.truncated; text: parent.name }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "clientContact"
                    visible: row.record.hasAnyContact
                    Layout.fillWidth: true
                    text: Helpers.isolated(row.mainValue)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Styles.fontSizeSmall
                    color: Styles.secondaryText
                }
            }
            Loader {
                sourceComponent: row.book.addToExisting ? addButton : callButton
            }
        }
    }
    Component {
        id: callButton
        TileCallButton {
            objectName: "clientCallButton"
            actions: row.actions
            clientId: row.visitorId
            // The stored value: the shown form of a value that is no number may look like one.
            number: row.main ? row.main.value : ""
            disabled: !row.record.hasPhone
        }
    }
    Component {
        id: addButton
        TileAddButton {
            objectName: "clientAddButton"
            number: row.book.number !== "" ? row.book.number : row.mainValue
            crmIntegrationExists: row.bookModel.crmIntegrationExists
            client: row.record
            parentBloc: row.book.parentBloc
            callerContext: row.book.callerContext
            openPage: row.book.openPage
        }
    }
    Loader {
        active: row.open
        visible: active
        width: row.width
        sourceComponent: MenuTileChildren {
            objectName: "clientActions"
            width: row.width
            buttons: row.bookModel.crmIntegrationExists ? [info, sms, vantix] : [info, edit, sms, vantix]
        }
    }
    ListSeparator { width: row.width }

    Component {
        id: info
        TileMenuButton { objectName: "clientInfo"; icon: AppIcons.popupMenuIcon("contact_information")
                         label: qsTr("Info") + "\n"; action: row.openCard }
    }
    Component {
        id: edit
        TileMenuButton { objectName: "clientEdit"; icon: AppIcons.popupMenuIcon("edit")
                         label: qsTr("Edit \ncontact"); action: row.editContact }
    }
    Component {
        id: sms
        TileMenuButton {
            objectName: "clientMessage"
            readonly property bool can: row.record.hasMainContact && row.record.hasPhone
            icon: AppIcons.popupMenuIcon("send_message")
            iconColor: can ? "#99000000" : "#9E9E9E"
            label: qsTr("Message") + "\n"
            action: can ? row.message : null
        }
    }
    Component {
        id: vantix
        TileMenuButton {
            objectName: "clientVantix"
            readonly property bool can: row.visitorId !== ""
            icon: AppIcons.popupMenuIcon("vantix_info")
            iconColor: can ? "#99000000" : "#9E9E9E"
            label: can ? qsTr("Vantix\ninfo") : qsTr("Vantix is\nempty")
            action: can ? row.insight : null
        }
    }
}
