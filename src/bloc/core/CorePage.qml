import QtQuick
import QtQuick.Controls
import Voxline.Core

// The main window; its pages arrive with the main-window views.
Page {
    id: page
    objectName: "CorePage"
    // The route's state machines, also the view context of pages pushed over the main window.
    readonly property alias scope: coreScope
    readonly property var coreBloc: coreScope.coreBloc
    readonly property var voipBloc: coreScope.voipBloc

    CoreScope {
        id: coreScope
        // The root window's navigator: the main window follows its routes.
        navigator: page.Window.window ? page.Window.window.rootNavigator : null
    }

    Label {
        anchors.centerIn: parent
        text: page.coreBloc ? page.coreBloc.state.pageTitle : ""
        font.pixelSize: 22
    }
}
