import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.Settings

// The page "VoIP settings": reject calls during a conversation, and the
// user's own STUN server, stored at every valid keystroke. "Apply changes
// now" restarts the SIP user agent with the stored settings.
SettingsPage {
    id: page
    objectName: "VoIPSettingsView"
    title: QT_TR_NOOP("VoIP settings")
    property var context: null
    readonly property var bloc: provider.bloc
    readonly property var st: provider.bloc ? provider.bloc.state : null
    readonly property var servers: provider.bloc ? provider.bloc.builtInStunServers : []

    BlocProvider { id: provider; type: "VoIPSettingsBloc"; context: page.context }

    Label {
        textFormat: Text.PlainText
        text: qsTr("Call control")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    SettingsCheckBox {
        objectName: "declineInboundCheckbox"
        Layout.fillWidth: true
        text: qsTr("Reject incoming calls while active conversation")
        checked: page.st ? page.st.declineInbound : true
        onToggled: provider.bloc.add("VoIPSettingsUpdateDeclineInboundEvent", { "declineInbound": checked })
    }
    Label {
        textFormat: Text.PlainText
        Layout.topMargin: 12
        text: qsTr("Connection settings")
        font: Styles.textStyleForSettingsTitle
        color: Styles.settingsTextColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    STUNServerField {
        objectName: "stunServerField"
        Layout.fillWidth: true
        initialValue: page.st ? page.st.stunServer : ""
        labelText: qsTr("STUN server")
        hintText: qsTr("Provide custom STUN server like ") + (page.servers.length > 0 ? page.servers[0] : "stun.example.org:3478")
        maximumLength: provider.bloc ? provider.bloc.maxLength : 253
        // keys: VX_KEY in models/inputs/server_inputs.cpp
        errorText: page.st && page.st.stunServerError !== "" ? qsTr(page.st.stunServerError) : ""
        onChanged: (text) => provider.bloc.add("VoIPSettingsUpdateUserSTUNServerEvent", { "text": text })
    }
    Label {
        textFormat: Text.PlainText
        objectName: "stunServersNote"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: Styles.fontSizeSmall
        color: Styles.secondaryText
        text: qsTr("The default STUN-server addresses are ")
              + (page.servers.length > 1 ? page.servers.slice(0, -1).join(", ") + qsTr(" and ") + page.servers[page.servers.length - 1]
                                         : page.servers.join(""))
              + qsTr(". To use your custom STUN-server with max priority, enter its address in the field.")
    }
    WarningButton {
        objectName: "applyChangesButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        visible: page.st ? page.st.formStatus === "success" : false
        text: qsTr("Apply changes now")
        width: 160
        height: 48
        fontSize: 18
        fontWeight: Font.Normal
        onClicked: {
            if (page.context && page.context.voipBloc) page.context.voipBloc.add("ReconnectVoIPEvent", {})
            provider.bloc.add("ResetUserSTUNServerFormEvent", {})
        }
    }
}
