import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Call

// The frame of the transfer and new-call sheets: a title with the dial-pad
// button, a search field and the employees and departments, each with one
// action button. 60 % of the window high.
// Properties: context, title, actionText (the button's text before the number),
// actionEnabled. Signals: picked(number), actionTouched() (a row's button
// hovered or pressed).
BottomSheet {
    id: sheet
    property var context: null
    property string title
    property string actionText
    property bool actionEnabled: true
    property string actionIcon: "call"
    signal picked(string number)
    signal actionTouched()
    sheetHeight: (parent ? parent.height : 710) * 0.6
    CallContactsModel { id: contacts; search: search.text; Component.onCompleted: load() }
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Label {
                textFormat: Text.PlainText
                text: sheet.title + ":"
                font.pixelSize: Styles.fontSizeLarge
                font.bold: true
                color: Styles.dark
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            DialpadButton {
                objectName: "sheetDialpadButton"
                implicitWidth: 24
                implicitHeight: 24
                tooltip: qsTr("Dialer call")
                onActivated: {
                    const c = Qt.createComponent("qrc:/Voxline/Call/DialerModal.qml")
                    const s = c.createObject(sheet.parent, { "context": sheet.context })
                    if (s) s.open()
                }
            }
        }
        Search {
            id: search
            objectName: "sheetSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
        }
        ListView {
            id: list
            objectName: "sheetList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: contacts
            delegate: ItemDelegate {
                id: row
                required property string name
                required property string number
                required property string kind
                objectName: "sheetRow_" + number
                width: list.width
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: row.kind === "department" ? "groups" : "person"
                        font.family: "Material Icons"
                        font.pixelSize: 22
                        color: Styles.grey
                    }
                    Column {
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: row.name; color: Styles.dark; elide: Text.ElideRight; width: parent.width }
                        Label { textFormat: Text.PlainText; text: row.number; color: Styles.secondaryText; font.pixelSize: Styles.fontSizeSmall }
                    }
                    PhoneButton {
                        objectName: "sheetAction_" + row.number
                        iconName: sheet.actionIcon
                        iconSize: 20
                        implicitWidth: 36
                        implicitHeight: 36
                        enabled: sheet.actionEnabled
                        tooltip: sheet.actionText + row.number
                        onHoveredChanged: if (hovered) sheet.actionTouched()
                        onPressed: sheet.actionTouched()
                        onActivated: sheet.picked(row.number)
                    }
                }
            }
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: list.count === 0
                text: contacts.loading ? qsTr("Loading...") : qsTr("No data")
                color: Styles.secondaryText
            }
        }
    }
}
