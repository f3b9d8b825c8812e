import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Voxline.Ui
import Voxline.Core
import "CoreStatus.js" as CoreStatus

// The avatar and its drop-down menu: the profile row, the four statuses,
// Settings, Support, About, Logout and, in debug mode, Debug.
Item {
    id: root
    objectName: "coreTopMenu"
    required property var corePage
    readonly property string appStatus: corePage.coreState.appStatus
    readonly property bool isConnected: corePage.callBars.isConnected
    readonly property alias menu: popup
    implicitWidth: 40
    implicitHeight: 40

    // The pages pushed by route name, each with the main window's view context.
    readonly property var pages: ({
        "Settings": { "route": "SettingsView", "url": "qrc:/Voxline/Settings/SettingsView.qml" },
        "About": { "route": "AboutView", "url": "qrc:/Voxline/About/AboutView.qml" },
        "Debug": { "route": "DebugView", "url": "qrc:/Voxline/Debug/DebugView.qml" }
    })
    readonly property var basicItems: [
        { "key": "Settings", "title": QT_TR_NOOP("Settings"), "picture": "settings_core", "color": "#979797" },
        { "key": "Support", "title": QT_TR_NOOP("Support"), "picture": "support_core", "color": "#979797" },
        { "key": "About", "title": QT_TR_NOOP("About"), "picture": "about_us_core", "color": "#979797" },
        { "key": "Logout", "title": QT_TR_NOOP("Logout"), "picture": "exit_core", "color": "#EB5757" }
    ]
    readonly property var debugItem: ({ "key": "Debug", "title": QT_TR_NOOP("Debug"), "picture": "settings_core", "color": "#979797" })

    // The action of a chosen entry, by its key.
    function choose(key) {
        popup.close()
        if (CoreStatus.statuses.indexOf(key) >= 0) {
            root.corePage.setStatus(key)
        } else if (root.pages[key] !== undefined) {
            root.corePage.pushPage(root.pages[key].route, root.pages[key].url)
        } else if (key === "Support") {
            AppLinks.open(CoreWindowInfo.support)
        } else if (key === "Logout") {
            const window = ApplicationWindow.window
            if (window && window.authenticationBloc) window.authenticationBloc.add("AuthenticationLogoutRequested", {})
        }
    }

    CoreUserAvatar {
        id: avatar
        objectName: "coreAvatar"
        anchors.centerIn: parent
        appStatus: root.appStatus
        isConnected: root.isConnected
        TapHandler { onTapped: popup.open() }
    }

    Popup {
        id: popup
        objectName: "coreTopMenuPopup"
        x: 0
        y: 0
        width: 250
        padding: 0
        topPadding: 4
        bottomPadding: 4
        background: Rectangle {
            radius: 8
            color: "white"
            layer.enabled: true
            layer.effect: DropShadow {
                verticalOffset: 6
                radius: 12
                samples: 25
                color: "#1F000000"
            }
        }
        contentItem: Column {
            objectName: "coreTopMenuPanel"
            // The profile row: the user's picture in a ring of the status colour, the name and the status.
            Item {
                objectName: "coreMenuProfile"
                width: 250
                height: 56
                enabled: false
                Rectangle {
                    id: ring
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    width: 40
                    height: 40
                    radius: 20
                    color: "transparent"
                    border.width: 2
                    border.color: CoreStatus.color(root.appStatus)
                    DummyIcon { anchors.centerIn: parent }
                }
                Column {
                    anchors { left: ring.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    Text {
                        textFormat: Text.PlainText
                        objectName: "coreMenuUsername"
                        readonly property bool elides: true
                        width: 165
                        text: root.corePage.coreState.username !== "" ? root.corePage.coreState.username : qsTr("Unknown")
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "black"
                        font.family: "Open Sans"
                        font.pixelSize: Styles.fontSizeMedium
                        font.letterSpacing: 0.44
                        lineHeight: 1.0
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "coreMenuStatusLabel"
                        readonly property bool elides: true
                        width: 165
                        // keys: QT_TR_NOOP in CoreStatus.js
                        text: qsTr(CoreStatus.text(root.appStatus))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: CoreStatus.color(root.appStatus)
                        font.family: "Open Sans"
                        font.pixelSize: Styles.fontSizeSmall
                        font.letterSpacing: 0.44
                    }
                }
            }
            ListSeparator { width: 250 }
            Repeater {
                model: CoreStatus.statuses
                delegate: CoreTopMenuRow {
                    id: statusEntry
                    required property string modelData
                    objectName: "coreMenu_" + modelData
                    title: CoreStatus.text(modelData)
                    onClicked: root.choose(modelData)
                    CoreStatusIcon { anchors.centerIn: parent; status: statusEntry.modelData }
                }
            }
            ListSeparator { width: 250 }
            Repeater {
                model: CoreWindowInfo.debugMode ? root.basicItems.concat([root.debugItem]) : root.basicItems
                delegate: CoreTopMenuRow {
                    id: basicEntry
                    required property var modelData
                    objectName: "coreMenu_" + modelData.key
                    title: modelData.title
                    onClicked: root.choose(modelData.key)
                    AppIcon {
                        anchors.centerIn: parent
                        source: AppIcons.popupMenuIcon(basicEntry.modelData.picture)
                        size: 28
                        color: "#979797"
                    }
                }
            }
        }
    }
}
