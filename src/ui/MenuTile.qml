import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The action row that opens under a phone number in the call-history and
// clients-on-site lists. Its buttons follow the signed-in user's account:
// with a CRM integration Message, visitor insight and Copy; without one and
// without a contact id Create new contact, Add to existing, Message and a
// "more" menu (visitor insight, Copy); else Edit contact, Message, visitor
// insight and Copy.
// Properties: contactId (or null), clientId, clientName, number (cleared),
// user ({crmIntegrationExists, projectId, ...}), bloc (the list's state
// machine, handed to the pages opened), context (the list's view context,
// passed to the pages as the caller's; Add to existing opens its sheet through
// context.addContactToExistingModalBottomSheet when it has one, else the
// contact book's AddContactToExistingSheet), navigator
// (where the pages are pushed, else the context's; the pages are the routes
// "SMSMessengerDialogChatView", "InsideInfoView" and
// "ContactPageClientActionView" of the route table).
// Signal: pushed(route, args) after a page was asked for.
Item {
    id: tile
    property var contactId: null
    property string clientId
    property string clientName
    property string number
    property var user: null
    property var bloc: null
    property var context: null
    property var navigator: null
    signal pushed(string route, var args)

    readonly property string builder: user && user.crmIntegrationExists ? "getMenuItemsWithoutMiniCrm"
        : (contactId === null || contactId === undefined ? "getMenuItemsWithPopupWithoutContactId"
                                                          : "getMenuItemsWithoutPopupWithContactId")
    readonly property bool hasClient: clientId !== ""
    readonly property color ink: "#99000000"

    implicitWidth: 450
    implicitHeight: 85

    function pushRoute(route, args) {
        // A tile that is gone by now pushes nothing.
        if (!tile.visible && tile.parent === null) return
        const nav = tile.navigator ? tile.navigator : (tile.context ? tile.context.navigator : null)
        if (nav) nav.push(route, args)
        tile.pushed(route, args)
    }
    // Each page gets its route's argument record, with the list's context as the caller's.
    function openMessage() { pushRoute("SMSMessengerDialogChatView", { phone: number, clientId: clientId, context: context }) }
    function openInsight() { pushRoute("InsideInfoView", { clientId: clientId, number: number, context: context }) }
    function copyNumber() {
        AppClipboard.setText(number)
        SnackBarInfo.show(tile, qsTr("Number copied to clipboard"))
    }
    function createContact() {
        pushRoute("ContactPageClientActionView", {
            kind: "create", crmIntegrationExists: !!(user && user.crmIntegrationExists), isDisabledSave: false,
            parentBloc: bloc, callerContext: context,
            client: Helpers.newClientTemplate(number, clientName, clientId, user && user.projectId ? user.projectId : 0) })
    }
    function addToExisting() {
        if (context && typeof context.addContactToExistingModalBottomSheet === "function") {
            context.addContactToExistingModalBottomSheet({ number: number, context: context, bloc: bloc })
            return
        }
        // The contact book's sheet, by its address: the kit does not import the book.
        const c = Qt.createComponent("qrc:/Voxline/ContactBook/AddContactToExistingSheet.qml")
        const s = c.status === Component.Ready ? c.createObject(tile, { number: number, callerContext: context, parentBloc: bloc }) : null
        if (s) s.open()
        else console.error("MenuTile: " + c.errorString())
    }
    function editContact() {
        pushRoute("ContactPageClientActionView", {
            kind: "edit", contactId: contactId, number: number, crmIntegrationExists: !!(user && user.crmIntegrationExists),
            parentBloc: bloc, isDisabledSave: false, callerContext: context })
    }

    Component {
        id: messageButton
        TileMenuButton { objectName: "tileMessage"; icon: AppIcons.popupMenuIcon("send_message"); iconColor: tile.ink
                         label: qsTr("Message") + "\n"; action: tile.openMessage }
    }
    Component {
        id: insightButton
        TileMenuButton {
            objectName: "tileInsight"
            icon: AppIcons.popupMenuIcon("vantix_info")
            iconColor: tile.hasClient ? tile.ink : "#9E9E9E"
            label: tile.hasClient ? qsTr("Vantix\ninfo")
                   : (tile.builder === "getMenuItemsWithoutMiniCrm" ? qsTr("Vantix is empty") : qsTr("Vantix is\nempty"))
            action: tile.hasClient ? tile.openInsight : null
        }
    }
    Component {
        id: copyButton
        TileMenuButton { objectName: "tileCopy"; icon: AppIcons.popupMenuIcon("copy"); iconColor: tile.ink
                         label: qsTr("Copy") + "\n"; action: tile.copyNumber }
    }
    Component {
        id: createButton
        TileMenuButton { objectName: "tileCreate"; icon: AppIcons.popupMenuIcon("add_contact"); iconColor: tile.ink
                         label: qsTr("Create new\ncontact"); action: tile.createContact }
    }
    Component {
        id: addButton
        TileMenuButton { objectName: "tileAdd"; icon: AppIcons.popupMenuIcon("add_to_contact"); iconColor: tile.ink
                         label: qsTr("Add to\nexisting"); action: tile.addToExisting }
    }
    Component {
        id: editButton
        TileMenuButton { objectName: "tileEdit"; icon: AppIcons.popupMenuIcon("edit"); iconColor: tile.ink
                         label: qsTr("Edit \ncontact"); action: tile.editContact }
    }
    Component {
        id: moreButton
        Item {
            objectName: "tileMore"
            implicitWidth: 72
            implicitHeight: 80
            ToolButton {
                id: more
                anchors { top: parent.top; topMargin: 10; horizontalCenter: parent.horizontalCenter }
                icon.source: "qrc:/assets/images/ui/more_horiz.svg"
                icon.color: tile.ink
                onClicked: menu.open()
                Menu {
                    id: menu
                    objectName: "tileMoreMenu"
                    MenuItem {
                        objectName: "tileMoreInsight"
                        height: 48
                        enabled: tile.hasClient
                        icon.source: AppIcons.popupMenuIcon("vantix_info")
                        icon.color: tile.hasClient ? tile.ink : "#9E9E9E"
                        spacing: 10
                        font.pixelSize: Styles.fontSizeMedium
                        font.capitalization: Font.MixedCase
                        text: tile.hasClient ? qsTr("Vantix info") : qsTr("Vantix is empty")
                        onTriggered: tile.openInsight()
                    }
                    MenuItem {
                        objectName: "tileMoreCopy"
                        height: 48
                        icon.source: AppIcons.popupMenuIcon("copy")
                        icon.color: tile.ink
                        spacing: 10
                        font.pixelSize: Styles.fontSizeMedium
                        font.capitalization: Font.MixedCase
                        text: qsTr("Copy")
                        onTriggered: tile.copyNumber()
                    }
                }
            }
        }
    }

    // The builders: the buttons of each kind of account, in order.
    function getMenuItemsWithoutMiniCrm() { return [messageButton, insightButton, copyButton] }
    function getMenuItemsWithPopupWithoutContactId() { return [createButton, addButton, messageButton, moreButton] }
    function getMenuItemsWithoutPopupWithContactId() { return [editButton, messageButton, insightButton, copyButton] }
    readonly property var items: tile[builder]()

    MenuTileChildren {
        objectName: "menuTileChildren"
        anchors.fill: parent
        buttons: tile.items
    }
}
