import QtQuick
import QtQuick.Controls.Material
import Voxline.Bloc
import Voxline.Ui
import Voxline.ContactBook

// The contact book: the main window's contacts page, and the picker other
// screens show in sheets. Exactly one mode flag is set: main (Clients,
// Employees, Departments), addToExisting (clients only), transferDialog
// (employees only), transfer and closeAfterCall (Employees, Departments). It
// owns its ContactBookBloc, loads page 1 at once, and shows loading, the tabs,
// or the error page with its reload.
// Properties: the five mode flags, callerContext (the opener's view context:
// voipBloc, coreBloc, navigator), number (to add, add-to-existing),
// parentBloc, dialogId, hostSheet (the BottomSheet holding the book: it closes
// after a call or a transfer, and steps aside for a page opened from the book
// until that page is left or has done the sheet's work), closeSheet (the close
// of a plain popup holding the book, which gives way to a page for good).
// Read: book (the ContactBookModel), bloc.
Item {
    id: root
    objectName: "ContactBookView"
    property bool main: false
    property bool addToExisting: false
    property bool closeAfterCall: false
    property bool transfer: false
    property bool transferDialog: false
    property var callerContext: null
    property string number
    property var parentBloc: null
    property string dialogId
    property var hostSheet: null
    property var closeSheet: null
    readonly property alias book: listModel
    readonly property var bloc: provider.bloc
    readonly property var navigator: callerContext ? callerContext.navigator : null
    // The view context of a page opened from the book (a client's card): the
    // opener's state machines and navigator, and the book's own state machine.
    readonly property QtObject pageContext: QtObject {
        readonly property var voipBloc: root.callerContext ? root.callerContext.voipBloc : null
        readonly property var coreBloc: root.callerContext ? root.callerContext.coreBloc : null
        readonly property var dialerBloc: root.callerContext ? root.callerContext.dialerBloc : null
        readonly property var powerDialerBloc: root.callerContext ? root.callerContext.powerDialerBloc : null
        readonly property var applicationSettingsBloc: root.callerContext ? root.callerContext.applicationSettingsBloc : null
        readonly property var navigator: root.navigator
        readonly property var contactBookBloc: provider.bloc
    }

    // The kit's colours for the tabs, boxes and indicators, wherever the book is shown.
    Material.accent: Styles.green

    // The page's own white background: nothing of the page under it shows through.
    Rectangle { anchors.fill: parent; color: "white" }

    // After a call or a transfer from the book: the sheet closes, a pushed page pops.
    function closeBook() {
        if (root.hostSheet) root.hostSheet.finish()
        else if (typeof root.closeSheet === "function") root.closeSheet()
        else if (root.navigator && root.navigator.canPop()) root.navigator.pop()
    }
    // What a page opened from the book in a sheet answers when it has done the
    // sheet's work: a save of an add or create page, a call or a transfer from
    // an employee's card (popped with true). An edited client, a card that was
    // left or that removed its client bring the sheet back.
    function finishesSheet(route, args, result) {
        if (result !== true) return false
        return route !== "ContactPageClientActionView" || args.kind !== "edit"
    }
    // A page over the book: the sheet holding the book steps aside while it shows.
    function openPage(route, args) {
        const nav = root.navigator
        if (!nav) return false
        if (root.hostSheet) return root.hostSheet.pushOver(nav, route, args, (result) => root.finishesSheet(route, args, result))
        if (typeof root.closeSheet === "function") root.closeSheet()
        return nav.push(route, args)
    }

    BlocProvider { id: provider; type: "ContactBookBloc" }
    ContactBookModel { id: listModel; bloc: provider.bloc }
    TileActions { id: tileActions; voipBloc: root.callerContext ? root.callerContext.voipBloc : null }

    property bool started: false
    function start() {
        if (root.started || !provider.bloc) return
        root.started = true
        provider.bloc.add("ContactBookLoadEvent", {})
    }
    Component.onCompleted: start()
    Connections { target: provider; function onBlocChanged() { root.start() } }

    // The alert of a failure, once per new text: a reload that fails alike says nothing new.
    property string shownError
    Connections {
        target: provider.bloc
        function onStateChanged() {
            const name = provider.bloc.stateName
            if (name === "ContactBookLoadedState") {
                root.shownError = ""
            } else if (name === "ContactBookErrorState") {
                const message = provider.bloc.state.message
                if (message !== root.shownError) {
                    root.shownError = message
                    Qt.callLater(() => SnackBarAlert.show(root, message))
                }
            }
        }
    }

    readonly property string stateName: provider.bloc ? provider.bloc.stateName : ""
    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.stateName === "ContactBookLoadedState" ? tabs
            : root.stateName === "ContactBookErrorState" ? error : loading
    }
    // A sheet that closes destroys the book: its pages go first, while they can still read it.
    Component.onDestruction: content.active = false
    Component { id: loading; LoadingView { objectName: "contactBookLoading" } }
    Component {
        id: error
        ErrorPage {
            objectName: "contactBookError"
            message: provider.bloc && provider.bloc.state ? provider.bloc.state.message : ""
            onReload: provider.bloc.add("ContactBookLoadEvent", {})
        }
    }
    Component {
        id: tabs
        ContactBookTabsView { book: root; model: listModel; actions: tileActions }
    }
}
