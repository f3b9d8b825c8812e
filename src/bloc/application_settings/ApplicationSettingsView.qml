import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "Application settings": always on top and the interface language.
// Picking a language stores it and asks the main window to apply it, which
// retranslates every open view.
SettingsPage {
    id: page
    objectName: "ApplicationSettingsView"
    title: QT_TR_NOOP("Application settings")
    property var context: null
    readonly property var applicationSettingsBloc: provider.bloc
    readonly property var st: provider.bloc ? provider.bloc.state : null

    // The five languages, by code, each shown by its translated name.
    readonly property var languages: [
        { "code": "en", "name": QT_TR_NOOP("English") }, { "code": "uk", "name": QT_TR_NOOP("Ukrainian") }, { "code": "bg", "name": QT_TR_NOOP("Bulgarian") },
        { "code": "ru", "name": QT_TR_NOOP("Russian") }, { "code": "pl", "name": QT_TR_NOOP("Polish") }
    ]
    function languageIndex(code) {
        for (let i = 0; i < languages.length; ++i) if (languages[i].code === code) return i
        return -1
    }

    BlocProvider { id: provider; type: "ApplicationSettingsBloc"; context: page.context }

    Label {
        textFormat: Text.PlainText
        text: qsTr("Application window settings")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    SettingsCheckBox {
        id: alwaysOnTop
        objectName: "alwaysOnTopCheckbox"
        Layout.fillWidth: true
        text: qsTr("Always on top")
        checked: page.st ? page.st.alwaysOnTop : false
        onToggled: provider.bloc.add("ApplicationSettingsUpdateAlwaysOnTopEvent", { "alwaysOnTop": checked })
    }
    Label {
        textFormat: Text.PlainText
        text: qsTr("Language")
        color: Styles.settingsTextColor
        Layout.topMargin: 8
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: lang.implicitHeight + 2
        border.width: 1
        border.color: Styles.divider
        radius: 4
        ComboBox {
            id: lang
            objectName: "languageDropdown"
            anchors { fill: parent; margins: 1 }
            flat: true
            // The model stays the same list (a new one would reset the selection on a language switch);
            // names are translated where they are shown.
            model: page.languages
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: lang.width
                text: qsTr(modelData.name)
                highlighted: lang.highlightedIndex === index
            }
            // A stored code that is none of the five shows nothing selected.
            currentIndex: page.st ? page.languageIndex(page.st.lang) : -1
            displayText: currentIndex < 0 ? "" : qsTr(page.languages[currentIndex].name)
            onActivated: (index) => {
                provider.bloc.add("ApplicationSettingsUpdateLangEvent", { "lang": page.languages[index].code })
                if (page.context && page.context.coreBloc) page.context.coreBloc.add("ApplyAppSettingsEvent", {})
            }
        }
    }
}
