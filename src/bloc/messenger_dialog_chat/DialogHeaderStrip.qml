import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The strip under the dialog's header, by what the model decides: the CRM
// links of the client, the offer to ask for contact details, the offer to ask
// for a phone (in one of four languages), the bar that sends the client's data
// to the CRM, or nothing (no height). CRM links open only through the opener
// of links from data; the visitor-insight link opens its page.
// Properties: model (the dialog chat's model). Signal: insightRequested().
Item {
    id: strip
    property var model: null
    signal insightRequested()
    readonly property string kind: model ? model.strip : ""
    implicitHeight: kind === "" ? 0 : kind === "crmLinks" ? 34 : 30
    visible: kind !== ""

    RowLayout {
        objectName: "crmLinksStrip"
        visible: strip.kind === "crmLinks"
        anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 3; bottomMargin: 3 }
        spacing: 8
        Repeater {
            model: strip.kind === "crmLinks" ? strip.model.crmLinks : []
            delegate: AbstractButton {
                id: link
                required property var modelData
                objectName: "crmLink_" + modelData.type
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                background: Rectangle { radius: height / 2; color: link.down ? "#A9D8AB" : "#C1E4C2" }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: link.modelData.name
                    color: "#1D221D"
                    font.pixelSize: Styles.mediumFontSize
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    if (modelData.type === "vantix") strip.insightRequested()
                    else AppLinks.openFromData(modelData.link)
                }
            }
        }
    }

    AbstractButton {
        objectName: "requestContactsBar"
        visible: strip.kind === "requestContacts"
        anchors.fill: parent
        background: Rectangle { color: "#CC561E" }
        contentItem: StripLabel { source: AppIcons.popupMenuIcon("get_data"); tint: "white"
                                  text: qsTr("Request contact details") }
        onClicked: if (strip.model) strip.model.requestContactDetails()
    }

    AbstractButton {
        id: phoneBar
        objectName: "requestPhoneBar"
        visible: strip.kind === "requestPhone"
        anchors.fill: parent
        background: Rectangle { color: "#CC561E" }
        contentItem: StripLabel { source: AppIcons.popupMenuIcon("get_data"); tint: "white"
                                  text: qsTr("Request phone number") }
        onClicked: phoneMenu.open()
        Menu {
            id: phoneMenu
            objectName: "requestPhoneMenu"
            y: phoneBar.height
            width: phoneBar.width
            Repeater {
                // The option names, as written
                model: ["English", "Ukrainian", "Bulgarian", "Russian"]
                delegate: MenuItem {
                    objectName: "phoneOption_" + modelData
                    readonly property bool shownAsWritten: true
                    text: modelData
                    height: 48
                    onTriggered: if (strip.model) strip.model.requestPhoneNumberIn(modelData)
                }
            }
        }
    }

    AbstractButton {
        objectName: "sendToCrmBar"
        visible: strip.kind === "sendToCrm"
        anchors.fill: parent
        background: Rectangle { color: "#C1E4C2" }
        contentItem: StripLabel { source: AppIcons.popupMenuIcon("send_to_crm"); tint: "#1D221D"
                                  text: qsTr("Send client data to CRM") }
        onClicked: if (strip.model) strip.model.createEntityInCrm()
    }
}
