import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.About

// The page "Settings": the list of the settings pages and the full version.
// Every page it opens gets the same back action: the cloud copy of the whole
// record (with a notice of its result) from the main window, then the page
// closes; so a change made on any settings page reaches the service.
SimplePage {
    id: page
    objectName: "SettingsView"
    title: QT_TR_NOOP("Settings")
    // The main window's view context (coreBloc, voipBloc, navigator, ...).
    property var context: null
    readonly property var navigator: context ? context.navigator : null
    returnButtonHandler: function() { if (page.navigator) page.navigator.pop() }

    // The back action of every settings page.
    function returnButtonHandlerOfPages() {
        if (page.context && page.context.coreBloc) page.context.coreBloc.add("CoreSaveSettingsToCloudEvent", { "show": true })
        if (page.navigator) page.navigator.pop()
    }

    // title, icon (material glyph or ZVXIcons glyph), page url, route name, whether it gets the context.
    readonly property var items: [
        { "title": QT_TR_NOOP("Application settings"), "glyph": "tune", "url": "qrc:/Voxline/ApplicationSettings/ApplicationSettingsView.qml",
          "route": "ApplicationSettingsView", "withContext": true },
        { "title": QT_TR_NOOP("Notifications and sounds"), "glyph": "notifications",
          "url": "qrc:/Voxline/NotificationsAndSoundsSettings/NotificationsAndSoundsSettingsView.qml",
          "route": "NotificationsAndSoundsSettingsView", "withContext": true },
        { "title": QT_TR_NOOP("Media settings"), "glyph": "perm_media", "url": "qrc:/Voxline/MediaSettings/MediaSettingsView.qml",
          "route": "MediaSettingsView", "withContext": false },
        { "title": QT_TR_NOOP("Vantix settings"), "glyph": "travel_explore", "url": "qrc:/Voxline/VantixSettings/VantixSettingsView.qml",
          "route": "VantixSettingsView", "withContext": false },
        { "title": QT_TR_NOOP("Call history settings"), "glyph": "manage_history",
          "url": "qrc:/Voxline/CallHistorySettings/CallHistorySettingsView.qml", "route": "CallHistorySettings",
          "withContext": false },
        { "title": QT_TR_NOOP("VoIP settings"), "glyph": "settings_phone", "url": "qrc:/Voxline/VoipSettings/VoIPSettingsView.qml",
          "route": "VoIPSettingsView", "withContext": true },
        { "title": QT_TR_NOOP("Power Dialer settings"), "glyph": "phone_forwarded",
          "url": "qrc:/Voxline/PowerDialerSettings/PowerDialerSettingsView.qml", "route": "PowerDialerSettingsView",
          "withContext": true }
    ]

    function open(item) {
        if (!page.navigator) return false
        const args = { "returnButtonHandler": page.returnButtonHandlerOfPages }
        if (item.withContext) args.context = page.context
        return page.navigator.pushPage(item.route, item.url, args)
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: version.top; bottomMargin: 8 }
        contentWidth: width
        contentHeight: rows.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: rows
            width: flick.width
            Repeater {
                model: page.items
                delegate: SettingsMenuItem {
                    required property var modelData
                    width: rows.width
                    objectName: "settingsItem_" + modelData.route
                    title: modelData.title
                    glyph: modelData.glyph
                    available: AboutInfo.pageExists(modelData.url)
                    onClicked: page.open(modelData)
                }
            }
        }
    }
    VersionLine {
        id: version
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
    }
}
