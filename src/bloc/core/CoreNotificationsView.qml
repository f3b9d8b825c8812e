import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Core
import Voxline.I18n

// The notice area of the main window: the bars of a lost PBX connection, a
// newer version and a missing microphone, and the one-shot snack bars of the
// main window's and the telephony's states.
Column {
    id: view
    objectName: "coreNotifications"
    required property var corePage
    readonly property var coreState: corePage.coreState
    readonly property var bars: corePage.callBars
    // The last status seen; none at first.
    property var lastAppStatus: undefined
    // The cloud copy's notice and the page it was shown over: it goes when that page is left.
    property string saveNotice: ""
    property string saveNoticePage: ""
    readonly property var navigator: corePage.navigator ? corePage.navigator : null
    function pageKey() { return view.navigator ? view.navigator.depth + "/" + view.navigator.currentRoute : "" }

    readonly property string severity: coreState.newVersionSeverity
    readonly property color versionColor: severity === "minor" ? Styles.green
                                          : severity === "major" ? Styles.orange : Styles.red

    CoreNoticeBar {
        objectName: "connectionNotice"
        shown: view.bars.isTransportDisconnected || !view.coreState.isInternetAvailable
        TopNotification {
            width: view.width
            color: "#E65100"
            icon: "qrc:/assets/images/core/phonelink_off.svg"
            text: QT_TR_NOOP("Unable to establish connection with PBX servers")
        }
    }
    CoreNoticeBar {
        objectName: "versionNotice"
        shown: view.severity !== "" && view.severity !== "none"
        Rectangle {
            width: view.width
            height: versionText.implicitHeight + 16
            color: view.versionColor
            Row {
                anchors.centerIn: parent
                spacing: 10
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/assets/images/core/system_update.svg"
                    size: 20
                    pictureWidth: 20
                    fit: Image.PreserveAspectFit
                    color: "white"
                }
                Text {
                    id: versionText
                    objectName: "versionNoticeText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, view.width - 54)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.pixelSize: Styles.fontSizeMedium
                    textFormat: Text.StyledText
                    linkColor: "white"
                    text: qsTr("There is a newer version available for downloading") + " <a href=\"download\"><u>"
                          + qsTr("by link") + "</u></a>"
                    onLinkActivated: AppLinks.open(CoreWindowInfo.downloadNewVersionUrl)
                }
            }
        }
    }
    CoreNoticeBar {
        objectName: "microphoneNotice"
        shown: view.coreState.mediaDeviceAccessError === true
        TopNotification {
            width: view.width
            color: Styles.red
            icon: "qrc:/assets/images/core/mic_off.svg"
            text: QT_TR_NOOP("The speakers or microphone are not detected or are not working")
        }
    }

    // One-shot reactions to every new state of the main window.
    Connections {
        target: view.corePage.coreBloc
        function onStateChanged() { view.onCoreState(view.corePage.coreBloc.state) }
    }
    // A window that opens in do-not-disturb (a restart, a sign-in with the status
    // stored) reminds at once: the remembered status starts as none.
    Component.onCompleted: {
        const machine = view.corePage.coreBloc
        if (machine && machine.state) view.onCoreState(machine.state)
    }
    // The reminder goes with its page (a sign-out): its "Disable" acts on this page.
    Component.onDestruction: SnackBarAlert.dismiss(view, view.dndReminder)
    Connections {
        target: view.navigator
        ignoreUnknownSignals: true
        function onStackChanged() {
            if (view.saveNotice === "" || view.pageKey() === view.saveNoticePage) return
            SnackBarAlert.dismiss(view, view.saveNotice)
            view.saveNotice = ""
        }
    }
    // A bar keeps the language it was written in: the reminder, still due, is shown
    // again in the new one (any other bar closes on the switch).
    // The reminder's text as shown (no binding: it is the text of the moment it was shown).
    property string dndReminder: ""
    Connections {
        target: I18n
        function onLanguageChanged() {
            if (view.lastAppStatus === "dnd" && view.dndReminder !== "" && SnackBarAlert.dismiss(view, view.dndReminder))
                view.showDndReminder()
        }
    }
    function showDndReminder() {
        view.dndReminder = qsTr("You are in Do Not Disturb mode")
        SnackBarAlert.show(view, view.dndReminder, {
            "showCloseIcon": true, "autoHide": false,
            "action": { "text": qsTr("Disable"), "onTriggered": function() { view.corePage.setStatus("online") } }
        })
    }
    function onCoreState(s) {
        if (!s) return
        if (s.appStatus === "dnd" && view.lastAppStatus !== "dnd") view.showDndReminder()
        if (s.appStatus !== "dnd" && view.lastAppStatus === "dnd") SnackBarAlert.dismiss(view, view.dndReminder)
        if (s.isSaveSettingsToCloudSuccess === true || s.isSaveSettingsToCloudSuccess === false) {
            view.saveNotice = s.isSaveSettingsToCloudSuccess ? qsTr("Settings saved successfully")
                                                             : qsTr("Oops! Something went wrong while saving the settings")
            view.saveNoticePage = view.pageKey()
            if (s.isSaveSettingsToCloudSuccess) SnackBarInfo.show(view, view.saveNotice)
            else SnackBarAlert.show(view, view.saveNotice)
            view.corePage.addCore("CoreResetSaveSettingsToCloudSuccessEvent")
        }
        if (s.isSelectAudioDeviceError === true) {
            SnackBarAlert.show(view, qsTr("An error occurred while changing one of the audio devices"))
            view.corePage.addCore("CoreResetSaveSettingsToCloudSuccessEvent")
        }
        view.lastAppStatus = s.appStatus
    }

    // One-shot reaction to every new telephony state: the error's notice (listen-in, a call not
    // placed, a transfer refused: the user sees why), then the error is cleared.
    Connections {
        target: view.bars
        function onChanged() {
            if (view.bars.voIPError === "") return
            // keys: the VoIP error texts of the core call bars (C++)
            if (view.bars.voIPErrorText !== "") SnackBarAlert.show(view, qsTr(view.bars.voIPErrorText))
            view.bars.clearVoIPError()
        }
    }
}
