import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The attach sheet of a dialog: files or templates, spread across a sheet 80
// high. Signal: chosen(type) with "files" or "templates"; a dismissed sheet
// says nothing.
BottomSheet {
    id: sheet
    objectName: "attachSheet"
    signal chosen(string type)
    sheetHeight: 80
    contentItem: RowLayout {
        spacing: 0
        Item { Layout.fillWidth: true }
        MediaSourceButton {
            objectName: "attachFiles"
            type: "files"
            label: qsTr("file")
            onClicked: { sheet.chosen(type); sheet.close() }
        }
        Item { Layout.fillWidth: true }
        MediaSourceButton {
            objectName: "attachTemplates"
            type: "templates"
            label: qsTr("Templates")
            onClicked: { sheet.chosen(type); sheet.close() }
        }
        Item { Layout.fillWidth: true }
    }
}
