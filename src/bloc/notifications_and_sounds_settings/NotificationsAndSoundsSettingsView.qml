import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Voxline.About
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "Notifications and sounds": the audio devices of the main window,
// the ringtone volume and file, and the messenger notifications.
SettingsPage {
    id: page
    objectName: "NotificationsAndSoundsSettingsView"
    title: QT_TR_NOOP("Notifications and sounds")
    property var context: null
    readonly property var bloc: provider.bloc
    readonly property var st: provider.bloc ? provider.bloc.state : null
    readonly property var core: context ? context.coreBloc : null

    BlocProvider { id: provider; type: "NotificationsAndSoundsSettingsBloc"; context: page.context }

    // A failed pick shows its text once.
    Connections {
        target: provider.bloc
        function onStateChanged() {
            const message = provider.bloc.state.errorMessage
            if (message !== "") Qt.callLater(() => SnackBarAlert.show(page, message))
        }
    }

    component DeviceChoice: ColumnLayout {
        id: choice
        property string caption
        property var devices: []
        property var selected: null
        signal picked(var device)
        function indexOf(device) {
            if (!device) return -1
            for (let i = 0; i < devices.length; ++i) if (devices[i].id === device.id && devices[i].label === device.label) return i
            return -1
        }
        Layout.fillWidth: true
        spacing: 4
        Label {
            textFormat: Text.PlainText
            text: qsTr(choice.caption)
            font: Styles.textStyleForSettingsSubTitle
            color: Styles.settingsTextColor
            Layout.fillWidth: true
        }
        ComboBox {
            objectName: choice.objectName + "Dropdown"
            Layout.fillWidth: true
            enabled: choice.devices.length > 0
            model: choice.devices.map(d => d.label)
            currentIndex: choice.indexOf(choice.selected)
            displayText: choice.devices.length === 0 ? qsTr("Unknown") : (currentIndex < 0 ? "" : currentText)
            onActivated: (index) => choice.picked(choice.devices[index])
        }
    }

    // Devices
    Label {
        textFormat: Text.PlainText
        text: qsTr("Devices")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
    }
    DeviceChoice {
        objectName: "audioInput"
        caption: QT_TR_NOOP("Audio input device")
        devices: page.bloc ? page.bloc.inputDevices : []
        selected: page.bloc ? page.bloc.selectedInput : null
        onPicked: (device) => { if (page.core) page.core.add("CoreUpdateAudioInputEvent", { "device": device }) }
    }
    DeviceChoice {
        objectName: "audioOutput"
        caption: QT_TR_NOOP("Audio output device")
        devices: page.bloc ? page.bloc.outputDevices : []
        selected: page.bloc ? page.bloc.selectedOutput : null
        onPicked: (device) => { if (page.core) page.core.add("CoreUpdateAudioOutputEvent", { "device": device }) }
    }
    Rectangle { Layout.fillWidth: true; Layout.topMargin: 6; implicitHeight: 1; color: Styles.divider }

    // Volume and ringtone
    Label {
        textFormat: Text.PlainText
        text: qsTr("Volume settings")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
    }
    Label {
        textFormat: Text.PlainText
        text: qsTr("Ringtone volume")
        color: Styles.settingsTextColor
    }
    RowLayout {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; text: "notifications"; font.family: "Material Icons"; font.pixelSize: 24; color: Styles.grey }
        Slider {
            id: volume
            objectName: "volumeSlider"
            Layout.fillWidth: true
            from: 0
            to: 100
            stepSize: 10
            snapMode: Slider.SnapAlways
            value: page.st ? page.st.ringtoneVolumeLevel : 100
            onMoved: provider.bloc.add("ChangeRingtoneVolumeLevelEvent", { "ringtoneVolumeLevel": value })
            onPressedChanged: if (!pressed) provider.bloc.add("PlayRingtoneEvent", {})
            ToolTip {
                parent: volume.handle
                visible: volume.pressed
                text: volume.value.toFixed(1)
            }
        }
    }
    Label {
        textFormat: Text.PlainText
        text: qsTr("Ringtone file")
        color: Styles.settingsTextColor
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        SecondaryButton {
            objectName: "chooseFileButton"
            text: qsTr("Choose file") + " ..."
            width: 150
            height: 40
            onClicked: picker.open()
        }
        Label {
            textFormat: Text.PlainText
            objectName: "ringtoneName"
            Layout.fillWidth: true
            // The file's whole name, on a second line where the row is narrow; only
            // a name longer than two lines is cut (a name is data).
            readonly property bool elides: true
            text: page.st ? page.st.ringtoneName : ""
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Styles.textStyleForSettingsSubTitle
        }
        ToolButton {
            objectName: "defaultRingtoneButton"
            visible: page.st ? !page.st.isDefaultRingtone : false
            text: "cancel"
            font.family: "Material Icons"
            font.pixelSize: 22
            palette.buttonText: Styles.grey
            ToolTip.visible: hovered
            ToolTip.text: qsTr("the default ringtone will be used")
            onClicked: provider.bloc.add("UseDefaultRingtoneEvent", {})
        }
    }
    Rectangle { Layout.fillWidth: true; Layout.topMargin: 6; implicitHeight: 1; color: Styles.divider }

    // Notifications
    Label {
        textFormat: Text.PlainText
        text: qsTr("Notifications settings")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
    }
    Label {
        textFormat: Text.PlainText
        text: qsTr("Messengers")
        color: Styles.settingsTextColor
    }
    SettingsCheckBox {
        objectName: "pushNotificationCheckbox"
        Layout.fillWidth: true
        text: qsTr("Enable push notification")
        checked: page.st ? page.st.isMessengerPushNotificationEnabled : true
        onToggled: provider.bloc.add("ChangeMessengerPushNotificationEvent", { "isEnabled": checked })
    }

    FileDialog {
        id: picker
        title: qsTr("Ringtone file")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Audio files") + " (*.mp3 *.wav *.ogg *.oga *.opus *.flac *.m4a *.aac)"]
        onAccepted: if (provider.bloc) provider.bloc.add("UploadRingtoneEvent", { "files": [selectedFile] })
        onRejected: if (provider.bloc) provider.bloc.add("UploadRingtoneEvent", {})
    }
}
