import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Core
import Voxline.PowerDialer

// The page of the "/core" route: the main window a signed-in user works in.
// A column of the close confirmation, the header, the power-dialer bar slot,
// the notice bars, the call bars, the update sheet, the lost-connection
// dialog and the page area, with the bottom navigation below. It makes the
// main window's state machines and hands them on through its view context.
Page {
    id: page
    objectName: "CorePage"
    background: Rectangle { color: "white" }

    // The navigator the route stands on.
    readonly property var navigator: parent && parent.push !== undefined ? parent : null
    // The route's state machines, also the view context of the pages pushed over the main window.
    readonly property alias scope: coreScope
    readonly property var viewContext: coreScope
    readonly property var coreBloc: coreScope.coreBloc
    readonly property var voipBloc: coreScope.voipBloc
    // The main window's state; until its machine answers, the page shows the
    // values it opens with.
    readonly property var coreState: coreBloc && coreBloc.state ? coreBloc.state : openingState
    // The calls as the bars read them.
    readonly property alias callBars: bars

    // An event of the main window's state machine by name.
    function addCore(name, fields) {
        if (page.coreBloc) page.coreBloc.add(name, fields || {})
    }
    function navigate(index) { page.addCore("NavigatePageCoreEvent", { "index": index }) }
    function setStatus(status) { page.addCore("UserSetAppStatusCoreEvent", { "status": status }) }
    // A page pushed over the main window by route name; it gets the view context.
    function pushPage(route, url) {
        if (!page.navigator) return false
        return page.navigator.pushPage(route, url, { "context": page.viewContext })
    }
    // The call screen, by its route name; with a number or without one.
    function pushCallView(number) {
        if (!page.navigator) return false
        const args = { "context": page.viewContext }
        if (number !== undefined && number !== null && number !== "") args.number = number
        return page.navigator.push("CallView", args)
    }

    QtObject {
        id: openingState
        readonly property string pageTitle: "Dialer"
        readonly property int navigationIndex: 2
        readonly property var navigationMenuNotifyValues: ({})
        readonly property bool isInternetAvailable: true
        readonly property string appStatus: "online"
        readonly property string username: ""
        readonly property string newVersionSeverity: "none"
        readonly property bool closeWindows: false
        readonly property bool confirmedCloseWindows: false
        readonly property string lang: ""
        readonly property var lastCheckVersionTime: null
        readonly property var isSaveSettingsToCloudSuccess: null
        readonly property string currentPageName: ""
        readonly property bool mediaDeviceAccessError: false
        readonly property bool isSelectAudioDeviceError: false
    }

    // The telephony, application-settings and main-window machines; the main
    // window follows the routes of the root window's navigator.
    CoreScope {
        id: coreScope
        navigator: page.Window.window && page.Window.window.rootNavigator ? page.Window.window.rootNavigator : null
    }
    CoreCallBars {
        id: bars
        voipBloc: page.voipBloc
    }

    CoreCloseAppDialogView { id: closeDialog; corePage: page }
    NeedToUpdateNotificationModal { corePage: page }
    LostConnectionModal { id: lostConnection; corePage: page; closeDialog: closeDialog }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: navigationBar.top }
        CoreHeaderView {
            id: header
            width: column.width
            corePage: page
        }
        // The power dialer's bar; it takes no room while the dialer has nothing to show.
        Item {
            id: powerDialerSlot
            objectName: "powerDialerSlot"
            width: column.width
            height: powerDialerBar.implicitHeight
            PowerDialerView {
                id: powerDialerBar
                width: parent.width
                context: page.viewContext
            }
        }
        CoreNotificationsView {
            id: notices
            width: column.width
            corePage: page
        }
        CoreWaitingCallListCallBarView {
            id: callBarView
            width: column.width
            context: page.viewContext
            isShowCallBar: true
        }
        CoreNavigationFragment {
            id: fragment
            width: column.width
            height: column.height - header.height - powerDialerSlot.height - notices.height - callBarView.height
            corePage: page
        }
    }
    CoreNavigationBar {
        id: navigationBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // A notice that lasts (do-not-disturb) sits above the tabs, never over them.
        SnackBarArea.keepClear: true
        corePage: page
    }
}
