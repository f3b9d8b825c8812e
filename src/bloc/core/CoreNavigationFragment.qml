import QtQuick
import Voxline.Ui
import Voxline.Call
import Voxline.ContactBook
import Voxline.Messenger
import Voxline.CallHistory
import Voxline.ClientsOnSite

// The page area: the page of the current navigation index: the messenger tab,
// the call history, the dial pad, the clients on site and the contact book.
// Any other index shows the coming-soon page.
Item {
    id: fragment
    objectName: "coreNavigationFragment"
    required property var corePage
    readonly property int navigationIndex: corePage.coreState.navigationIndex
    clip: true
    // Each page is made anew when another index replaces it.
    onNavigationIndexChanged: { loader.active = false; loader.active = true }

    Loader {
        id: loader
        anchors.fill: parent
        // A new index replaces the page (its state goes with it); the same index keeps it.
        sourceComponent: [messenger, callHistory, dialer, clientsOnSite, contactBook][fragment.navigationIndex] || comingSoon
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
        id: callHistory
        CallHistoryView { context: fragment.corePage.viewContext }
    }
    Component {
        id: clientsOnSite
        ClientsOnSiteView { context: fragment.corePage.viewContext }
    }
    Component {
        id: comingSoon
        ComingSoon { objectName: "ComingSoon" }
    }
}
