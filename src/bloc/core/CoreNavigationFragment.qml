import QtQuick
import Voxline.Ui

// The page area: the page of the current navigation index. The messenger,
// the call history, the dialer, the clients on site and the contact book
// come with their own screens; until then each shows the kit's empty page
// with its title. Any other index shows the coming-soon page.
Item {
    id: fragment
    objectName: "coreNavigationFragment"
    required property var corePage
    readonly property int navigationIndex: corePage.coreState.navigationIndex
    clip: true
    // Each page is made anew when another index replaces it.
    onNavigationIndexChanged: { loader.active = false; loader.active = true }

    readonly property var pages: [
        { "name": "MessengerView", "text": "Messengers" },
        { "name": "CallHistoryView", "text": "Call History" },
        { "name": "DialerView", "text": "Dialer" },
        { "name": "ClientsOnSiteView", "text": "Clients on site" },
        { "name": "ContactBookView", "text": "Contact book" }
    ]

    Loader {
        id: loader
        anchors.fill: parent
        // A new index replaces the page (its state goes with it); the same index keeps it.
        sourceComponent: fragment.navigationIndex >= 0 && fragment.navigationIndex < fragment.pages.length ? emptyPage : comingSoon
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
