import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Call
import Voxline.ContactBook

// The call screen's create-contact sheet. Step one, "Select action": "Create
// new contact" opens the create page with the caller's number as its first
// phone; "Add to existing" turns to step two, "Select contact": the mini-CRM
// clients of the book, whose add button opens the add page of that client
// with the number. The back arrow of step two returns to step one (the
// search text stays). The sheet stands aside while a page opened from it
// shows, comes back when the page is left, and closes with a save there.
// Properties: context (the call screen's), crmIntegrationExists, number (the
// call's number as reported), projectId, visitorId (the number's visitor id).
BottomSheet {
    id: sheet
    objectName: "createContactModal"
    property var context: null
    property bool crmIntegrationExists: false
    property string number
    property var projectId: 0
    property string visitorId
    property bool isSelectContact: false
    readonly property var voipBloc: context ? context.voipBloc : null
    readonly property var navigator: context ? context.navigator : null
    // Step one is as high as its two rows; the book of step two takes the room it needs.
    sheetHeight: isSelectContact ? 550 : stepOne.implicitHeight + 16

    function createNew() {
        if (!sheet.navigator) return
        // The template has no name yet: Save waits for one.
        const args = {
            "kind": "create", "crmIntegrationExists": sheet.crmIntegrationExists, "isDisabledSave": true,
            "parentBloc": sheet.voipBloc, "callerContext": sheet.context,
            "client": Helpers.newClientTemplate(sheet.number, "", sheet.number.length >= 6 ? sheet.visitorId : "",
                                                sheet.projectId ? sheet.projectId : 0) }
        // The sheet stands aside while the page shows; a save closes both.
        sheet.pushOver(sheet.navigator, "ContactPageClientActionView", args, (result) => result === true)
    }

    contentItem: StackLayout {
        currentIndex: sheet.isSelectContact ? 1 : 0
        ColumnLayout {
            id: stepOne
            spacing: 0
            Label {
                objectName: "selectActionTitle"
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                Layout.leftMargin: 16
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: qsTr("Select action")
                font.pixelSize: Styles.fontSizeLarge
                font.weight: Font.DemiBold
                color: Styles.dark
            }
            Repeater {
                model: [
                    { "name": "createNewContact", "icon": "add_contact", "text": QT_TR_NOOP("Create new contact") },
                    { "name": "addToExisting", "icon": "add_to_contact", "text": QT_TR_NOOP("Add to existing") }
                ]
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 0
                    ItemDelegate {
                        objectName: modelData.name
                        Layout.fillWidth: true
                        implicitHeight: 56
                        onClicked: modelData.name === "createNewContact" ? sheet.createNew() : (sheet.isSelectContact = true)
                        contentItem: RowLayout {
                            spacing: 16
                            Image {
                                source: AppIcons.popupMenuIcon(modelData.icon)
                                sourceSize.height: 28
                                Layout.preferredWidth: 28
                                Layout.preferredHeight: 28
                                fillMode: Image.PreserveAspectFit
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: qsTr(modelData.text)
                                font.pixelSize: Styles.fontSizeMedium
                                color: Styles.dark
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Styles.divider }
                }
            }
            Item { Layout.fillHeight: true }
        }
        ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                spacing: 4
                IconButton {
                    objectName: "selectContactBack"
                    Layout.leftMargin: 4
                    iconName: "arrow_back"
                    iconColor: Styles.dark
                    onActivated: sheet.isSelectContact = false
                }
                Label {
                    objectName: "selectContactTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: qsTr("Select contact")
                    font.pixelSize: Styles.fontSizeLarge
                    font.weight: Font.DemiBold
                    color: Styles.dark
                    elide: Text.ElideRight
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Styles.divider }
            Loader {
                // The book is made when the step is first shown, and kept (with its search) after.
                id: bookLoader
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: sheet.isSelectContact || item !== null
                sourceComponent: ContactBookView {
                    objectName: "createContactBook"
                    addToExisting: true
                    number: sheet.number
                    callerContext: sheet.context
                    parentBloc: sheet.voipBloc
                    hostSheet: sheet
                }
            }
        }
    }
}
