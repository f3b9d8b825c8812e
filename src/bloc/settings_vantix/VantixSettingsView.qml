import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "Vantix settings": the period and the sessions of the visitor
// insight, and which parts of its panel show. Each choice is stored at once;
// open panels take it when they load again.
SettingsPage {
    id: page
    objectName: "VantixSettingsView"
    title: QT_TR_NOOP("Vantix settings")
    property var context: null
    readonly property var st: provider.bloc ? provider.bloc.state : null

    BlocProvider { id: provider; type: "VantixSettingsBloc"; context: page.context }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SettingsChoice {
            objectName: "vantixPeriodChoice"
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            caption: QT_TR_NOOP("Term in days")
            value: page.st ? page.st.periodInDays : ""
            values: ["1", "3", "7", "14", "28", "60"]
            onPicked: (v) => provider.bloc.add("VantixSettingsUpdatePeriodInDaysEvent", { "value": v })
        }
        SettingsChoice {
            objectName: "vantixSessionsChoice"
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            caption: QT_TR_NOOP("Sessions per period")
            value: page.st ? page.st.sessionsLimit : ""
            values: ["5", "10", "20", "25"]
            onPicked: (v) => provider.bloc.add("VantixSettingsUpdateSessionsLimitEvent", { "value": v })
        }
    }
    Rectangle { Layout.fillWidth: true; Layout.topMargin: 8; implicitHeight: 1; color: Styles.divider }
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: qsTr("Information to be displayed in Zavotel Vantix")
        font: Styles.textStyleForSettingsSubTitle
        color: Styles.settingsTextColor
        wrapMode: Text.Wrap
    }
    SettingsCheckBox {
        objectName: "vantixGeneralInfoCheckbox"
        Layout.fillWidth: true
        text: qsTr("Section \"Summary\"")
        checked: page.st ? page.st.enabledGeneralInfo : true
        onToggled: provider.bloc.add("VantixSettingsUpdateGeneralInfoLimitEvent", { "value": checked })
    }
    SettingsCheckBox {
        objectName: "vantixAllSessionsCheckbox"
        Layout.fillWidth: true
        text: qsTr("All sessions for period")
        checked: page.st ? page.st.enabledAllSessionsForPeriod : true
        onToggled: provider.bloc.add("VantixSettingsUpdateAllSessionsForPeriodEvent", { "value": checked })
    }
    SettingsCheckBox {
        objectName: "vantixTopPagesCheckbox"
        Layout.fillWidth: true
        text: qsTr("Top 5 pages for period")
        checked: page.st ? page.st.enabledTopPagesForPeriod : true
        onToggled: provider.bloc.add("VantixSettingsUpdateTopPagesForPeriodEvent", { "value": checked })
    }
}
