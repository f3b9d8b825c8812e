import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The add button of a client row in the add-to-existing book: opens the
// contact page of that client with the number as a new "work" phone.
// Properties: number, crmIntegrationExists, client (the client's value form),
// parentBloc, callerContext, openPage (the book's: opens a route over it).
ToolButton {
    id: button
    property string number
    property bool crmIntegrationExists: false
    property var client: null
    property var parentBloc: null
    property var callerContext: null
    property var openPage: null
    implicitWidth: 44
    implicitHeight: 44
    icon.source: AppIcons.popupMenuIcon("add_to_contact")
    icon.color: "black"
    icon.width: 24
    icon.height: 24
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Add to existing")
    onClicked: {
        if (typeof openPage !== "function" || !client) return
        openPage("ContactPageClientActionView", {
            "kind": "add", "crmIntegrationExists": crmIntegrationExists, "isDisabledSave": false,
            "parentBloc": parentBloc, "contactId": client.id, "contact": Helpers.newPhoneDirection(number),
            "callerContext": callerContext })
    }
}
