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

    // The choices, and a stored value that is none of them (another client version's) as one more entry.
    function choices(base, stored) { return stored && base.indexOf(stored) < 0 ? base.concat([stored]) : base }

    component Choice: ColumnLayout {
        id: choice
        property string caption
        property var values: []
        property string value
        signal picked(string value)
        Layout.fillWidth: true
        spacing: 6
        Label {
            text: qsTr(choice.caption)
            font: Styles.textStyleForSettingsSubTitle
            color: Styles.settingsTextColor
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: box.implicitHeight + 2
            radius: 6
            border.width: 1
            border.color: Styles.divider
            ComboBox {
                id: box
                objectName: choice.objectName + "Dropdown"
                anchors { fill: parent; margins: 1 }
                flat: true
                leftPadding: 10
                font: Styles.textStyleForSettingsSubTitle
                model: choice.values
                currentIndex: choice.values.indexOf(choice.value)
                onActivated: (index) => choice.picked(choice.values[index])
            }
        }
    }

    Choice {
        objectName: "timeoutChoice"
        caption: QT_TR_NOOP("Timeout between calls in seconds")
        value: page.st ? page.st.timeoutBetweenCalls : ""
        values: page.choices(["1", "10", "30", "60", "120", "180", "300"], value)
        onPicked: (v) => provider.bloc.add("PowerDialerSettingsUpdateTimeoutBetweenCallsEvent", { "value": v })
    }
    Choice {
        objectName: "dialingDurationChoice"
        Layout.topMargin: 8
        caption: QT_TR_NOOP("Dialing duration in seconds")
        value: page.st ? page.st.dialingDuration : ""
        values: page.choices(["20", "30", "45"], value)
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
