import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactPageClientAction

// The contact action page, pushed as the route "ContactPageClientActionView":
// create a mini-CRM client, edit one, or add a number to one. The full name,
// the phones, e-mails and messenger links (up to five each) with their checks,
// and Save. After a save the call with the number shows the name, the call
// screen's telephony data takes the client, the opening list reloads, and the
// page closes with true (the sheet it was opened over is already closed).
// Properties (the route's record): kind ("add", "edit", "create"),
// crmIntegrationExists, isDisabledSave, parentBloc, contactId, contact,
// number, client, callerContext.
SimplePage {
    id: page
    objectName: "ContactPageClientActionView"
    property string kind
    property bool crmIntegrationExists: false
    property bool isDisabledSave: false
    property var parentBloc: null
    property var contactId: null
    property var contact: null
    property var number: null
    property var client: null
    property var callerContext: null
    readonly property var navigator: callerContext ? callerContext.navigator : null
    readonly property alias model: editor
    // SimplePage translates its title; the keys are listed here for the extraction.
    readonly property var titleKeys: [qsTr("Edit contact"), qsTr("Create new contact")]
    title: kind === "create" ? QT_TR_NOOP("Create new contact") : QT_TR_NOOP("Edit contact")
    returnButtonHandler: function() { page.close(undefined) }

    ContactPageModel {
        id: editor
        voipBloc: page.callerContext ? page.callerContext.voipBloc : null
        arguments: ({ "kind": page.kind, "crmIntegrationExists": page.crmIntegrationExists,
                      "isDisabledSave": page.isDisabledSave, "parentBloc": page.parentBloc, "contactId": page.contactId,
                      "contact": page.contact, "number": page.number, "client": page.client })
        onPhonesLimitReached: Qt.callLater(() => SnackBarAlert.show(page,
            qsTr("You can add up to %1 numbers to the contact").arg(editor.limit)))
        onFailed: (message) => Qt.callLater(() => SnackBarAlert.show(page, message))
        onSaveFailed: (message) => Qt.callLater(() => SnackBarAlert.show(page, qsTr("The contact could not be saved: %1").arg(message)))
        onSaved: Qt.callLater(() => page.close(true))
    }

    // The page closes itself only: a polite pop that never takes a route above or below it.
    property bool closing: false
    function close(result) {
        if (page.closing || !page.navigator) return
        page.closing = true
        if (page.navigator.currentItem === page) page.navigator.pop(result)
        else page.navigator.removeRoute("ContactPageClientActionView")
    }

    Loader {
        anchors.fill: parent
        sourceComponent: editor.stateName === "ContactPageClientActionLoadedState" ? form
            : editor.stateName === "ContactPageClientActionErrorState" ? error : loading
    }
    Component { id: loading; LoadingView { objectName: "contactPageLoading" } }
    Component {
        id: error
        ErrorPage {
            objectName: "contactPageError"
            message: editor.errorMessage
            onReload: editor.reload()
        }
    }
    Component {
        id: form
        Flickable {
            id: body
            objectName: "contactPageForm"
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: body.width - 32
                spacing: 12
                ContactPageField {
                    objectName: "fullName"
                    Layout.fillWidth: true
                    label: qsTr("Full name").toUpperCase()
                    icon: "person"
                    hintText: qsTr("Enter name")
                    text: editor.fullName
                    error: editor.fullNameError === "" ? "" : qsTr("Can't be blank")
                    onEdited: (value) => editor.setFullName(value)
                }
                ContactPageDirections { Layout.fillWidth: true; page: editor; model: editor.phones; type: "phone" }
                ListSeparator { Layout.fillWidth: true }
                ContactPageDirections { Layout.fillWidth: true; page: editor; model: editor.emails; type: "email" }
                ListSeparator { Layout.fillWidth: true }
                ContactPageDirections { Layout.fillWidth: true; page: editor; model: editor.messengers; type: "messenger" }
                PrimaryButton {
                    objectName: "saveContactButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 12
                    Layout.preferredWidth: Math.min(column.width, 320)
                    text: qsTr("Save contact")
                    isEnabled: editor.saveEnabled
                    onClicked: editor.save()
                }
            }
        }
    }
}
