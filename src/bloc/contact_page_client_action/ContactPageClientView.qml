import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.ContactBook
import Voxline.ContactPageClientAction

// The client card, pushed as the route "ContactPageClientView" from the
// contact book: the initials, the full name and the organisations, the SMS,
// call and visitor-insight buttons, and the phones, e-mails and messenger
// links (a tap calls, mails or opens through the safe opener; a long press
// copies). Without a CRM integration its menu edits the client or removes it;
// a removal closes the card (and what stands above it) once the mini-CRM has
// removed the client, and keeps it with the error when it could not.
// Properties (the route's record): client (value form), crmIntegrationExists,
// callerContext (the book's page context: telephony, navigator, the book's machine;
// the card keeps what it held when the book goes).
SimplePage {
    id: page
    objectName: "ContactPageClientView"
    property var client: ({})
    property bool crmIntegrationExists: false
    property var callerContext: null
    readonly property var navigator: cardContext.navigator

    // What the card and the pages it opens work with: the opener's context as
    // the card was opened with it. A book in a sheet can go while the card
    // shows (the call screen that owned the sheet closes after its call); the
    // main window's state machines and navigator outlive it, and a removal
    // then goes through a book machine of the card's own.
    QtObject {
        id: cardContext
        property var voipBloc: null
        property var coreBloc: null
        property var dialerBloc: null
        property var powerDialerBloc: null
        property var applicationSettingsBloc: null
        property var navigator: null
        property var contactBookBloc: null
    }
    function adoptContext() {
        const c = page.callerContext
        if (!c) return
        for (const name of ["voipBloc", "coreBloc", "dialerBloc", "powerDialerBloc", "applicationSettingsBloc", "navigator",
                            "contactBookBloc"])
            if (c[name]) cardContext[name] = c[name]
    }
    onCallerContextChanged: adoptContext()
    Component.onCompleted: adoptContext()
    Loader {
        id: ownBook
        active: false
        sourceComponent: Item {
            readonly property alias bloc: provider.bloc
            BlocProvider { id: provider; type: "ContactBookBloc" }
        }
    }
    function bookBloc() {
        if (cardContext.contactBookBloc) return cardContext.contactBookBloc
        ownBook.active = true
        return ownBook.item ? ownBook.item.bloc : null
    }
    function removeClient() {
        card.contactBookBloc = page.bookBloc()
        return card.remove(page.client.id)
    }
    readonly property var titleKeys: [qsTr("Contact Info")]
    title: QT_TR_NOOP("Contact Info")
    returnButtonHandler: function() { page.closeCard() }

    readonly property var phones: client.phones || []
    readonly property var emails: client.emails || []
    readonly property var messengers: client.messengers || []
    readonly property bool hasPhone: phones.length > 0
    readonly property string mainValue: client.mainContact ? client.mainContact.value : ""
    readonly property string visitorId: client.googleClientId ? client.googleClientId : ""
    readonly property bool hasId: client.id !== null && client.id !== undefined

    TileActions { id: tiles; voipBloc: cardContext.voipBloc }
    ClientCardModel {
        id: card
        onRemoved: {
            removeDialog.close()
            page.closeCard()
        }
        onRemoveFailed: (message) => {
            removeDialog.close()
            SnackBarAlert.show(page, message)
        }
    }

    // The card and whatever stands above it close; the routes beneath it stay.
    function closeCard() {
        const nav = page.navigator
        if (!nav) return
        let guard = 10
        while (guard-- > 0 && nav.currentItem !== page && nav.canPop()) nav.pop()
        if (nav.currentItem === page && nav.canPop()) nav.pop()
    }
    function call(number) {
        // A phone direction is dialled only when it is a number ("javascript:alert(1)" is not).
        if (Helpers.dialNumber(number) === "") {
            SnackBarAlert.show(page, qsTr("Invalid format"))
            return
        }
        if (tiles.callsCount >= 5) {
            SnackBarAlert.show(page, qsTr("You have reached maximum active calls"))
            return
        }
        if (!tiles.call(number, "")) return
        if (page.navigator) page.navigator.push("CallView", { "context": cardContext, "number": number })
    }
    function sendSms() {
        if (!page.hasPhone) {
            SnackBarAlert.show(page, qsTr("Contact has no number"))
            return
        }
        if (page.navigator)
            page.navigator.push("SMSMessengerDialogChatView", { "phone": page.mainValue, "clientId": page.visitorId,
                                                                 "context": cardContext })
    }
    function callMain() {
        if (!page.hasPhone) {
            SnackBarAlert.show(page, qsTr("Contact has no number"))
            return
        }
        page.call(page.mainValue)
    }
    function openInsight() {
        if (page.visitorId === "" || !page.navigator) return
        const args = { "clientId": page.visitorId, "context": cardContext }
        if (page.client.mainContact) args.number = page.mainValue
        // The record's field for the client's id (a page cannot have a property named "id").
        const idField = RouteTable.fields("InsideInfoView").indexOf("crmId") >= 0 ? "crmId" : "id"
        if (page.hasId) args[idField] = String(page.client.id)
        if (page.client.leadId) args.leadId = page.client.leadId
        if (page.client.externalId) args.externalId = page.client.externalId
        page.navigator.push("InsideInfoView", args)
    }
    function editContact() {
        if (!page.navigator || !page.hasId) return
        page.navigator.push("ContactPageClientActionView", {
            "kind": "edit", "crmIntegrationExists": page.crmIntegrationExists, "isDisabledSave": false,
            "contactId": page.client.id, "callerContext": cardContext })
    }
    function copy(text, notice) {
        AppClipboard.setText(text)
        Qt.callLater(() => SnackBarInfo.show(page, notice))
    }

    actions: ToolButton {
        objectName: "clientCardMenuButton"
        visible: !page.crmIntegrationExists
        implicitWidth: 42
        implicitHeight: 42
        contentItem: Text {
            textFormat: Text.PlainText
            text: "more_vert"
            font.family: "Material Icons"
            font.pixelSize: 24
            color: page.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: menu.open()
        Menu {
            id: menu
            y: parent.height
            x: parent.width - width
            background: Rectangle { implicitWidth: 200; color: "white"; radius: 4; border.color: Styles.divider }
            MenuItem {
                objectName: "clientCardEdit"
                contentItem: RowLayout {
                    spacing: 12
                    Image { source: AppIcons.popupMenuIcon("edit"); sourceSize.height: 24; Layout.preferredHeight: 24; Layout.preferredWidth: 24; fillMode: Image.PreserveAspectFit }
                    Text { textFormat: Text.PlainText; text: qsTr("Edit contact"); color: Styles.dark; font.pixelSize: Styles.fontSizeMedium; Layout.fillWidth: true }
                }
                onTriggered: page.editContact()
            }
            MenuItem {
                objectName: "clientCardRemove"
                visible: page.hasId
                height: visible ? implicitHeight : 0
                contentItem: RowLayout {
                    spacing: 12
                    Text { textFormat: Text.PlainText; text: "delete"; font.family: "Material Icons"; font.pixelSize: 24; color: Styles.secondaryText }
                    Text { textFormat: Text.PlainText; text: qsTr("Remove contact"); color: Styles.dark; font.pixelSize: Styles.fontSizeMedium; Layout.fillWidth: true }
                }
                onTriggered: removeDialog.open()
            }
        }
    }

    Dialog {
        id: removeDialog
        objectName: "removeContactDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(340, page.width - 32)
        closePolicy: card.removing ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { objectName: "removeContactDialog"; color: "white"; radius: 12 }
        contentItem: ColumnLayout {
            spacing: 20
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Delete contact?")
                font.pixelSize: Styles.fontSizeLarge
                font.weight: Font.DemiBold
                color: Styles.dark
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                PrimaryButton {
                    objectName: "removeContactYes"
                    Layout.preferredWidth: 120
                    text: qsTr("Yes")
                    isEnabled: !card.removing
                    onClicked: if (!page.removeClient()) SnackBarAlert.show(page, qsTr("An error occurred while retrieving data. Please reload your data using the button below."))
                }
                CancelButton {
                    objectName: "removeContactNo"
                    Layout.preferredWidth: 120
                    text: qsTr("No")
                    isEnabled: !card.removing
                    onClicked: removeDialog.close()
                }
            }
        }
    }

    Flickable {
        id: body
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            width: body.width
            spacing: 0
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                implicitWidth: 100
                implicitHeight: 100
                radius: 50
                color: "#A5D6A7"
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: Helpers.initials(page.client.fullName || "")
                    color: "white"
                    font.pixelSize: 34
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "clientCardName"
                readonly property bool elides: true  // data: two lines at most
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                horizontalAlignment: Text.AlignHCenter
                text: Helpers.isolated(page.client.fullName || "")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Styles.fontSizeLarge
                color: "#DE000000"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "clientCardOrganizations"
                readonly property bool elides: true  // data: two lines at most
                visible: text !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 4
                horizontalAlignment: Text.AlignHCenter
                text: Helpers.isolated(page.client.organizationsNames || "")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Styles.fontSizeMedium
                color: Styles.secondaryText
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(320, column.width - 16)
                Layout.topMargin: 16
                Layout.bottomMargin: 12
                ClientCardButton {
                    objectName: "clientCardSms"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "sms"
                    fill: page.hasPhone ? "#2196F3" : Styles.grey
                    tooltip: page.hasPhone ? qsTr("Send SMS") : qsTr("Contact has no number")
                    onActivated: page.sendSms()
                }
                ClientCardButton {
                    objectName: "clientCardCall"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "phone"
                    fill: page.hasPhone ? Styles.green : Styles.grey
                    tooltip: page.hasPhone ? qsTr("Call") : qsTr("Contact has no number")
                    onActivated: page.callMain()
                }
                ClientCardButton {
                    objectName: "clientCardVantix"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "location_history"
                    fill: page.visitorId !== "" ? "#4FC3F7" : Styles.grey
                    tooltip: page.visitorId !== "" ? qsTr("Vantix info") : qsTr("No vantix info")
                    onActivated: page.openInsight()
                }
            }
            Repeater {
                model: page.phones.concat(page.emails, page.messengers)
                ColumnLayout {
                    id: direction
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    readonly property string type: modelData.type
                    readonly property string shown: type === "phone" ? Helpers.prettyDirection(modelData.value) : modelData.value
                    ListSeparator { Layout.fillWidth: true }
                    CardRow {
                        objectName: "clientDirection_" + direction.index
                        Layout.fillWidth: true
                        glyph: direction.type === "phone" ? "☎" : direction.type === "email" ? "@" : direction.type === "messenger" ? "✉" : "?"
                        // keys: direction names come from the mini-CRM; the client's own in ContactPageDirections.qml
                        title: qsTr(String(modelData.name).toLowerCase()).toUpperCase()
                        value: direction.shown.length > Styles.ellipsisContactLength
                               ? direction.shown.substring(0, Styles.ellipsisContactLength) + "..." : direction.shown
                        tooltip: direction.shown
                        onTapped: {
                            if (direction.type === "phone") page.call(modelData.value)
                            // A link written without its scheme ("t.me/x", which the editor accepts) is a web address.
                            else if (direction.type === "messenger") AppLinks.openFromData(
                                /^[A-Za-z][A-Za-z0-9+.-]*:/.test(modelData.value) ? modelData.value : "https://" + modelData.value)
                            else if (direction.type === "email") AppLinks.openFromData(AppLinks.mailto(modelData.value))
                        }
                        onHeld: {
                            if (direction.type === "phone") page.copy(Helpers.clearedPhoneNumber(modelData.value), qsTr("Number copied to clipboard"))
                            else if (direction.type === "email") page.copy(modelData.value, qsTr("Email copied to clipboard"))
                            else if (direction.type === "messenger") page.copy(modelData.value, qsTr("Link copied to clipboard"))
                            else page.copy(modelData.value, qsTr("Contact copied to clipboard"))
                        }
                    }
                }
            }
        }
    }
}
