import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// One list of the contact action page (phones, e-mails or messenger links):
// a field per direction, in list order, then the add row: the add button
// below the limit of five, the limit text at it.
// Properties: page (the ContactPageModel), model (its list), type ("phone",
// "email", "messenger").
ColumnLayout {
    id: root
    required property var page
    required property var model
    required property string type
    // The direction added last takes the focus when its field appears.
    property string focusKey
    spacing: 8

    readonly property string icon: type === "phone" ? "phone" : type === "email" ? "alternate_email" : type === "messenger" ? "mail_outline" : "person"
    readonly property string hint: type === "phone" ? qsTr("Enter phone number") : type === "email" ? qsTr("Enter email address")
                                   : type === "messenger" ? qsTr("Enter messenger data") : qsTr("Enter name")
    // Direction names come from the mini-CRM: the ones it uses are listed for
    // translation (the client itself makes "work"); any other shows as sent.
    readonly property var nameKeys: [QT_TR_NOOP("work"), QT_TR_NOOP("personal"), QT_TR_NOOP("home"), QT_TR_NOOP("mobile")]

    // The keys the checks answer.
    readonly property var errorKeys: [QT_TR_NOOP("Can't be blank"), QT_TR_NOOP("Value is too short"), QT_TR_NOOP("Invalid format")]

    Repeater {
        model: root.model
        delegate: ContactPageField {
            required property string key
            required property var record
            objectName: "direction_" + root.type + "_" + key
            Layout.fillWidth: true
            // keys: direction names come from the mini-CRM; the client's own in nameKeys
            label: qsTr(String(record.name).toLowerCase()).toUpperCase()
            icon: root.icon
            hintText: root.hint
            showMenu: true
            text: root.page.fieldText(record.id)
            // The check's key, translated in the binding so that it follows a language switch.
            property string errorKey: root.page.fieldError(record.id)
            // keys: errorKeys
            error: errorKey === "" ? "" : qsTr(errorKey)
            autofocus: record.isNew && root.focusKey === key
            onEdited: (value) => { errorKey = root.page.validate(record.id, value) }
            onDeleteRequested: root.page.removeDirection(record.id, root.type)
        }
    }
    Loader {
        Layout.fillWidth: true
        sourceComponent: root.model.count < root.page.limit ? addButton : limitText
    }
    Component {
        id: addButton
        ItemDelegate {
            objectName: "add_" + root.type
            implicitHeight: 44
            onClicked: {
                const id = root.page.addDirection(root.type)
                if (id !== 0) root.focusKey = String(id)
            }
            contentItem: RowLayout {
                spacing: 8
                Text { textFormat: Text.PlainText; text: "add"; font.family: "Material Icons"; font.pixelSize: 22; color: Styles.green }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: root.type === "phone" ? qsTr("Add new number") : root.type === "email" ? qsTr("Add new email") : qsTr("Add new messenger")
                    color: Styles.green
                    font.pixelSize: Styles.fontSizeMedium
                    elide: Text.ElideRight
                }
            }
        }
    }
    Component {
        id: limitText
        RowLayout {
            objectName: "limit_" + root.type
            spacing: 8
            Text { textFormat: Text.PlainText; text: "info_outline"; font.family: "Material Icons"; font.pixelSize: 22; color: Styles.grey }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Styles.grey
                font.pixelSize: Styles.fontSizeMedium
                text: root.type === "phone" ? qsTr("You can add up to %1 numbers to the contact").arg(root.page.limit)
                      : root.type === "email" ? qsTr("You can add up to %1 emails to the contact").arg(root.page.limit)
                      : qsTr("You can add up to %1 messenger links to the contact").arg(root.page.limit)
            }
        }
    }
}
