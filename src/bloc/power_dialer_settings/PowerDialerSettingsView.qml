import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "Power Dialer settings": the pause between calls, the ringing
// limit and the rejection of incoming calls while the dialer runs. Each
// choice is stored at once; leaving the page needs no save.
SettingsPage {
    id: page
    objectName: "PowerDialerSettingsView"
    title: QT_TR_NOOP("Power Dialer settings")
    property var context: null
    readonly property var st: provider.bloc ? provider.bloc.state : null

    BlocProvider { id: provider; type: "PowerDialerSettingsBloc"; context: page.context }

    SettingsChoice {
        objectName: "timeoutChoice"
        caption: QT_TR_NOOP("Timeout between calls in seconds")
        value: page.st ? page.st.timeoutBetweenCalls : ""
        values: ["1", "10", "30", "60", "120", "180", "300"]
        onPicked: (v) => provider.bloc.add("PowerDialerSettingsUpdateTimeoutBetweenCallsEvent", { "value": v })
    }
    SettingsChoice {
        objectName: "dialingDurationChoice"
        Layout.topMargin: 8
        caption: QT_TR_NOOP("Dialing duration in seconds")
        value: page.st ? page.st.dialingDuration : ""
        values: ["20", "30", "45"]
        onPicked: (v) => provider.bloc.add("PowerDialerSettingsUpdateDialingDurationEvent", { "value": v })
    }
    Rectangle { Layout.fillWidth: true; Layout.topMargin: 8; implicitHeight: 1; color: Styles.divider }
    SettingsCheckBox {
        objectName: "isPriorityCheckbox"
        Layout.fillWidth: true
        text: qsTr("Reject incoming calls while active Power Dialer")
        checked: page.st ? page.st.isPriority : false
        onToggled: provider.bloc.add("PowerDialerSettingsUpdateIsPriorityEvent", { "value": checked })
    }
}
