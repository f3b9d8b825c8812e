import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.I18n
import Voxline.Ui

// The page "Media settings": how much the messenger's media cache takes, and
// clearing it after a confirmation. The cache is measured when the page opens
// and again after clearing.
// Properties: returnButtonHandler (the settings list's back action).
SettingsPage {
    id: page
    objectName: "MediaSettingsView"
    title: QT_TR_NOOP("Media settings")
    property var context: null
    readonly property var bloc: provider.bloc
    readonly property string stateName: bloc ? bloc.stateName : ""
    readonly property var st: bloc ? bloc.state : null
    readonly property real cacheSize: stateName === "MediaSettingsLoaded" && st ? st.cacheSize : 0

    BlocProvider {
        id: provider
        type: "MediaSettingsBloc"
        context: page.context
        onBlocChanged: if (bloc) bloc.add("MediaSettingsLoad")
    }

    function confirmClear() {
        const d = confirm.createObject(page)
        d.open()
        return d
    }

    LoadingView {
        objectName: "mediaSettingsLoading"
        visible: page.stateName !== "MediaSettingsLoaded" && page.stateName !== "MediaSettingsError"
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? 200 : 0
    }
    ErrorPage {
        objectName: "mediaSettingsError"
        visible: page.stateName === "MediaSettingsError"
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? implicitHeight + 40 : 0
        onReload: if (page.bloc) page.bloc.add("MediaSettingsLoad")
    }
    ColumnLayout {
        visible: page.stateName === "MediaSettingsLoaded"
        Layout.fillWidth: true
        spacing: 0
        Item { Layout.preferredHeight: 16 }
        Text {
            textFormat: Text.PlainText
            objectName: "mediaNoCache"
            visible: page.cacheSize <= 1024
            Layout.fillWidth: true
            text: qsTr("No cached files")
            color: "black"
            font.pixelSize: 1.1 * Styles.mediumFontSize
            wrapMode: Text.Wrap
        }
        Flow {
            visible: page.cacheSize > 1024
            Layout.fillWidth: true
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "mediaCacheSizeLabel"
                text: qsTr("Cache size") + ": "
                color: "black"
                font.pixelSize: 1.1 * Styles.mediumFontSize
            }
            Text {
                textFormat: Text.PlainText
                objectName: "mediaCacheSize"
                // Written anew on a language switch: the units are translated.
                text: (I18n.language, Helpers.readableCacheSize(page.cacheSize))
                color: "black"
                font.bold: true
                font.pixelSize: 1.1 * Styles.mediumFontSize
            }
        }
        Item { Layout.preferredHeight: 32 }
        SettingsButton {
            objectName: "mediaClearCache"
            Layout.fillWidth: true
            Layout.maximumWidth: 320
            text: qsTr("Clear cache")
            enabled: page.cacheSize !== 0
            onClicked: page.confirmClear()
        }
    }

    Component {
        id: confirm
        SettingsDialog {
            objectName: "mediaClearConfirm"
            parent: Overlay.overlay
            message: qsTr("Temporary data will be deleted. This will not affect your personal files or settings")
            buttonText: qsTr("Clear cache")
            onButtonClicked: {
                if (page.bloc) page.bloc.add("MediaSettingsClearCache")
                close()
            }
            onClosed: destroy()
        }
    }
}
