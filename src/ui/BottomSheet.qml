import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A modal sheet rising from the bottom of the window, with rounded top
// corners; sheets opened from it stack above it. Closing destroys it.
// Properties: sheetHeight (default: as high as the content).
Popup {
    id: sheet
    property real sheetHeight: -1
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: sheetHeight >= 0 ? Math.min(sheetHeight, parent ? parent.height : sheetHeight) : implicitHeight
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    background: Rectangle {
        // A popup is no item: its name is found on its background while it shows.
        objectName: sheet.objectName
        color: "white"
        radius: 16
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 16; color: "white" }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    onClosed: sheet.destroy()
}
