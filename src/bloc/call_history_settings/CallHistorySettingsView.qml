import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "Call history settings": how many days back the call history
// reaches and how many calls each list holds. Each choice is stored at once;
// the lists take it at their next fetch.
SettingsPage {
    id: page
    objectName: "CallHistorySettingsView"
    title: QT_TR_NOOP("Call history settings")
    property var context: null
    readonly property var st: provider.bloc ? provider.bloc.state : null

    BlocProvider { id: provider; type: "CallHistorySettingsBloc"; context: page.context }

    SettingsChoice {
        objectName: "callHistoryPeriodChoice"
        caption: QT_TR_NOOP("Days period")
        value: page.st ? page.st.periodInDays : ""
        values: ["1", "3", "7", "14", "28", "60"]
        onPicked: (v) => provider.bloc.add("CallHistorySettingsUpdatePeriodInDaysEvent", { "value": v })
    }
    SettingsChoice {
        objectName: "callHistoryLimitChoice"
        Layout.topMargin: 8
        caption: QT_TR_NOOP("Maximum number of calls per period")
        value: page.st ? page.st.callsLimit : ""
        values: ["25", "50", "100"]
        onPicked: (v) => provider.bloc.add("CallHistorySettingsUpdateCallsLimitEvent", { "value": v })
    }
}
