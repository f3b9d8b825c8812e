import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Bloc
import Voxline.Ui

// The root view: one window for the whole run. The bootstrap sizes and shows
// it; `running` becomes true when the runner hands over, which builds the
// shell: the authentication state machine, the navigator over the route table,
// and the listener that routes by the sign-in status.
ApplicationWindow {
    id: window
    title: "Zavotel Voxline" // the product name, as written
    width: 400
    height: 710
    visible: false
    color: "white"

    property bool running: false
    // Opened by the conflict notice's link.
    property string supportUrl: ""
    // False when the store's key is out of reach: this run keeps its changes in memory only.
    property bool storeKept: true
    readonly property alias shellLoader: shell
    readonly property Navigator rootNavigator: shell.item ? shell.item.navigator : null
    readonly property var authenticationBloc: shell.item ? shell.item.authentication : null

    Material.theme: Material.Light
    Material.primary: "#4BAE50"
    Material.accent: "#4BAE50"
    font.family: "Roboto"
    palette.highlight: Qt.rgba(0x27 / 255, 0x6A / 255, 0xC4 / 255, 0.5)

    // The kit's sizes follow this window.
    Component.onCompleted: Styles.window = window

    Loader {
        id: shell
        anchors.fill: parent
        active: window.running
        Accessible.ignored: true
        sourceComponent: Item {
            id: shellRoot
            property alias navigator: nav
            readonly property var authentication: auth.bloc

            BlocProvider { id: auth; type: "AuthenticationBloc" }

            // The user is told once, at the start: nothing done in this run outlives it.
            Component.onCompleted: if (!window.storeKept)
                SnackBarAlert.show(nav, qsTr("The system keyring did not answer: what you change in this run is not kept after the application closes."),
                                   { autoHide: false })

            Navigator {
                id: nav
                objectName: "rootNavigator"
                anchors.fill: parent
                // Its routes are the client's route table.
                initialRoute: "/"
            }

            // Routing by status: the main window at once; the sign-in screen after a second.
            Timer {
                id: toLogin
                interval: 1000
                property bool conflict: false
                onTriggered: {
                    nav.replaceAll("/login")
                    if (conflict) shellRoot.showConflictNotice()
                }
            }
            Connections {
                target: auth.bloc
                function onStateChanged() {
                    const status = auth.bloc.state.status
                    if (status === "authenticated") {
                        toLogin.stop()
                        shellRoot.hideConflictNotice()
                        nav.replaceAll("/core")
                    } else if (status === "unauthenticated" || status === "conflictUnauthenticated") {
                        toLogin.conflict = status === "conflictUnauthenticated"
                        toLogin.restart()
                    }
                }
            }

            // The SIP account is in use elsewhere: the kit's alert, kept until dismissed.
            readonly property string conflictMessage:
                qsTr("Your SIP account is logged in from another device. If it wasn’t you, contact ")
            function showConflictNotice() {
                SnackBarAlert.show(nav, conflictMessage,
                                   { autoHide: false, link: window.supportUrl, linkText: qsTr("support.") })
            }
            function hideConflictNotice() { SnackBarAlert.dismiss(nav, conflictMessage) }
        }
    }
}
