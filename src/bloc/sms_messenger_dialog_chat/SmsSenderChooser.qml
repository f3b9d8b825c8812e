import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The sender chooser of the SMS chat: a sheet from the bottom with "Send SMS
// from number:" and one row per sender number (the country flag, except for
// turbosms; the number; the provider in brackets). A tap picks the number
// and closes the sheet. Closing destroys it.
// Properties: numbers ([{nAlias, integration}]). Signal: picked(index).
Popup {
    id: sheet
    objectName: "smsSenderChooser"
    property var numbers: []
    signal picked(int index)

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    // 185 high for the usual two numbers; more rows scroll inside.
    height: Math.min(Math.max(185, title.implicitHeight + 40 + rows.count * 56), parent ? parent.height * 0.6 : 185)
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    background: Rectangle {
        color: "white"
        radius: 10
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 10; color: "white" }
    }
    onClosed: sheet.destroy()

    contentItem: ColumnLayout {
        spacing: 0
        Text {
            id: title
            textFormat: Text.PlainText
            objectName: "smsSenderTitle"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            text: qsTr("Send SMS from number:")
            wrapMode: Text.Wrap
            font.pixelSize: 20
            color: Styles.dark
        }
        ListView {
            id: rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.numbers
            boundsBehavior: Flickable.StopAtBounds
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                // No flag for turbosms, nor for a sender that is a name rather than a number.
                readonly property bool turbo: modelData.integration === "turbosms"
                readonly property bool flagged: !turbo && /^\+?[0-9]{6,}$/.test(modelData.nAlias)
                objectName: "smsSender_" + index
                width: ListView.view.width
                height: 56
                onClicked: {
                    sheet.picked(index)
                    sheet.close()
                }
                contentItem: RowLayout {
                    spacing: 10
                    Image {
                        objectName: "smsSenderFlag"
                        visible: row.flagged
                        source: row.flagged ? AppIcons.getFlagByPhone(row.modelData.nAlias) : ""
                        sourceSize: Qt.size(24, 18)
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 18
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            readonly property bool elides: true
                            text: Helpers.prettyDirection(row.modelData.nAlias)
                            elide: Text.ElideRight
                            font.pixelSize: 16
                            color: Styles.dark
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            readonly property bool elides: true
                            // The provider's own name, as written
                            text: "(" + row.modelData.integration + ")"
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: "grey"
                        }
                    }
                }
                ListSeparator { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
            }
        }
    }
}
