import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// The root view: one window for the whole run. The bootstrap sizes and shows
// it; `running` becomes true when the runner hands over, which builds the
// shell with its three named routes.
ApplicationWindow {
    id: window
    title: "Zavotel Voxline"
    width: 400
    height: 710
    visible: false
    color: "white"

    property bool running: false
    readonly property alias shellLoader: shell
    readonly property Navigator rootNavigator: shell.item

    Material.theme: Material.Light
    Material.primary: "#4BAE50"
    Material.accent: "#4BAE50"
    font.family: "Roboto"
    palette.highlight: Qt.rgba(0x27 / 255, 0x6A / 255, 0xC4 / 255, 0.5)

    Image {
        // Warm the image cache with the picture of the sign-in screen before the first frame.
        source: "qrc:/assets/images/croco/croco9.png"
        visible: false
        asynchronous: false
    }

    Loader {
        id: shell
        anchors.fill: parent
        active: window.running
        Accessible.ignored: true
        sourceComponent: Navigator {
            objectName: "rootNavigator"
            initialRoute: "/"
            routes: ({
                "/": "qrc:/Voxline/Authentication/SplashPage.qml",
                "/login": "qrc:/Voxline/Login/LoginView.qml",
                "/core": "qrc:/Voxline/Core/CorePage.qml"
            })
        }
    }
}
