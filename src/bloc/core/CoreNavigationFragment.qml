import QtQuick
import Voxline.Ui
import Voxline.Call
import Voxline.ContactBook
import Voxline.Messenger

// The page area: the page of the current navigation index. The dialer is
// the dial pad, the messenger the messenger tab, the contact book the book; the
// call history and the clients on site come with their own screens, and until
// then each shows the kit's empty page with its title. Any other index shows the
// coming-soon page.
Item {
    id: fragment
    objectName: "coreNavigationFragment"
    required property var corePage
    readonly property int navigationIndex: corePage.coreState.navigationIndex
    clip: true
    // Each page is made anew when another index replaces it.
    onNavigationIndexChanged: { loader.active = false; loader.active = true }

    readonly property var pages: [
        { "name": "MessengerView", "text": QT_TR_NOOP("Messengers") },
        { "name": "CallHistoryView", "text": QT_TR_NOOP("Call History") },
        { "name": "DialerView", "text": QT_TR_NOOP("Dialer") },
        { "name": "ClientsOnSiteView", "text": QT_TR_NOOP("Clients on site") },
        { "name": "ContactBookView", "text": QT_TR_NOOP("Contact book") }
    ]

    Loader {
        id: loader
        anchors.fill: parent
        // A new index replaces the page (its state goes with it); the same index keeps it.
        sourceComponent: fragment.navigationIndex === 2 ? dialer : fragment.navigationIndex === 4 ? contactBook
            : fragment.navigationIndex === 0 ? messenger
            : fragment.navigationIndex >= 0 && fragment.navigationIndex < fragment.pages.length ? emptyPage : comingSoon
    }
    Component {
        id: dialer
        Item {
            objectName: "DialerPage"
            // A window too short for the whole pad (call bars take their room) gets
            // a smaller pad rather than a call key under the navigation.
            DialerView {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, implicitWidth)
                transformOrigin: Item.Top
                scale: Math.min(1, parent.height / Math.max(1, height))
                y: Math.max(0, (parent.height - height * scale) / 2)
                context: fragment.corePage.viewContext
            }
        }
    }
    Component {
        id: messenger
        MessengerView { context: fragment.corePage.viewContext }
    }
    Component {
        id: contactBook
        ContactBookView {
            main: true
            callerContext: fragment.corePage.viewContext
        }
    }
    Component {
        id: emptyPage
        EmptyPage {
            objectName: fragment.pages[fragment.navigationIndex].name
            text: fragment.pages[fragment.navigationIndex].text
        }
    }
    Component {
        id: comingSoon
        ComingSoon { objectName: "ComingSoon" }
    }
}
