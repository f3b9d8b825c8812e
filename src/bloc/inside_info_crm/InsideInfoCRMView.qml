import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui

// The CRM caller panel: what the CRM (or the mini-CRM) knows about one
// number: the name, the organisations, the number and the buttons of the
// lead, deal and contact. It keeps itself current through the server events
// its state machine follows. An empty number shows nothing.
// Properties: number, crmId, leadId, externalId (handed to the lookup),
// crmCallData (the call's own CRM data as a record value, or null: only the
// call screen gives it), context (the view context, unused by the panel).
Item {
    id: view
    objectName: "InsideInfoCRMView"
    property string number
    property string crmId
    property string leadId
    property string externalId
    property var crmCallData: null
    property var context: null

    readonly property var bloc: loader.item ? loader.item.bloc : null
    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: parent.width
        active: view.number !== ""
        sourceComponent: inner
    }

    Component {
        id: inner
        Item {
            id: panel
            readonly property var bloc: provider.bloc
            readonly property string stateName: bloc ? bloc.stateName : ""
            readonly property var st: bloc ? bloc.state : null
            // The state built last, by value: an acknowledged failure followed by a new one alerts again.
            property var builtState: null
            implicitHeight: loaded.visible ? loaded.implicitHeight : idle.visible ? idle.implicitHeight : loading.visible ? 120 : 0
            implicitWidth: loaded.visible ? loaded.implicitWidth : 160

            BlocProvider {
                id: provider
                type: "InsideInfoCRMBloc"
                context: view.context
                onBlocChanged: if (bloc) panel.request(true)
            }

            // Through the provider: in its own change signal the panel's binding may not have followed yet.
            function request(withIds) {
                if (!provider.bloc) return
                provider.bloc.add("InsideInfoCRMRequestEvent", withIds
                    ? { "number": view.number, "id": view.crmId, "leadId": view.leadId, "externalId": view.externalId }
                    : { "number": view.number })
            }

            // The embedding screen now shows another number: ask for it.
            function follow() {
                if (panel.stateName === "InsideInfoCRMLoadedState" && panel.st && panel.st.number !== view.number)
                    panel.request(true)
            }
            Connections { target: view; function onNumberChanged() { if (view.number !== "") panel.follow() } }

            onStChanged: {
                // From the machine itself: the bindings over it may not have followed yet.
                const name = panel.bloc ? panel.bloc.stateName : ""
                const s = panel.bloc ? panel.bloc.state : null
                if (name === "InsideInfoCRMErrorState" && s && s.show && !Helpers.sameState(panel.builtState, name, s)) {
                    const message = s.message
                    Qt.callLater(function() {
                        SnackBarAlert.show(view, message)
                        if (panel.bloc) panel.bloc.add("InsideInfoCRMShowErrorMessageEvent", { "message": message, "show": false })
                    })
                }
                panel.builtState = { "name": name, "value": s }
                panel.follow()
            }

            LoadingView {
                id: loading
                anchors.fill: parent
                visible: panel.stateName === "InsideInfoCRMLoadingState"
            }

            // No answer (a short number, a failure): the number and "Retry".
            ColumnLayout {
                id: idle
                objectName: "crmIdle"
                width: parent.width
                visible: panel.stateName === "InsideInfoCRMEmptyState" || panel.stateName === "InsideInfoCRMErrorState"
                spacing: 12
                Label {
                    textFormat: Text.PlainText
                    objectName: "crmIdleNumber"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Helpers.prettyDirection(view.number)
                    font.pointSize: 18
                    elide: Text.ElideRight
                }
                PrimaryButton {
                    objectName: "crmRetryButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 48
                    text: qsTr("Retry")
                    onClicked: panel.request(false)
                }
            }

            // The record shown: the call's own data wins over an empty lookup answer.
            readonly property var loadedData: panel.st && panel.stateName === "InsideInfoCRMLoadedState" ? panel.st.data : null
            readonly property var shown: {
                const d = panel.loadedData
                if (!d) return null
                const c = view.crmCallData
                if (!panel.st.fromWebhook && c && (d.id === undefined || d.id === null) && !d.crmDataIsPresent) return c
                return d
            }
            function hasName(record) { return record && record.clientName !== undefined && record.clientName !== null && record.clientName !== "" }
            // Only web addresses are offered; anything else is not a button.
            function offered(link) { return link !== undefined && link !== null && link !== "" && AppLinks.kindOf(link) === "web" }

            ColumnLayout {
                id: loaded
                objectName: "crmLoaded"
                width: parent.width
                visible: panel.shown !== null
                spacing: 4
                TextEdit {
                    objectName: "crmName"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeExtraLarge
                    font.weight: Font.DemiBold
                    text: panel.hasName(panel.shown) ? panel.shown.clientName : Helpers.prettyDirection(panel.st ? panel.st.number : view.number)
                }
                TextEdit {
                    objectName: "crmOrganizations"
                    Layout.fillWidth: true
                    visible: panel.shown !== null && panel.shown.organizationsNames !== ""
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeLarge
                    text: panel.shown ? panel.shown.organizationsNames : ""
                }
                TextEdit {
                    objectName: "crmNumber"
                    Layout.fillWidth: true
                    visible: panel.hasName(panel.loadedData)
                    readOnly: true
                    selectByMouse: true
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeMedium
                    color: Styles.secondaryText
                    text: Helpers.prettyDirection(panel.st ? panel.st.number : view.number)
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    spacing: 8
                    SecondaryButton {
                        objectName: "crmLeadButton"
                        visible: panel.shown !== null && panel.offered(panel.shown.leadLink)
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 48
                        // The labels fit the 80-pixel buttons.
                        leftPadding: 4
                        rightPadding: 4
                        text: qsTr("Lead")
                        onClicked: AppLinks.openFromData(panel.shown.leadLink)
                    }
                    SecondaryButton {
                        objectName: "crmDealButton"
                        visible: panel.shown !== null && panel.offered(panel.shown.dealLink)
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 48
                        // The labels fit the 80-pixel buttons.
                        leftPadding: 4
                        rightPadding: 4
                        text: qsTr("Deal")
                        onClicked: AppLinks.openFromData(panel.shown.dealLink)
                    }
                    SecondaryButton {
                        objectName: "crmContactButton"
                        visible: panel.shown !== null && panel.offered(panel.shown.contactLink)
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 48
                        // The labels fit the 80-pixel buttons.
                        leftPadding: 4
                        rightPadding: 4
                        text: qsTr("Contact")
                        onClicked: AppLinks.openFromData(panel.shown.contactLink)
                    }
                }
            }
        }
    }
}
