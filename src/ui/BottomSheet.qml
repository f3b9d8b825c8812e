import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A modal sheet rising from the bottom of the window, with rounded top
// corners; sheets opened from it stack above it. Closing destroys it.
// A page opened from it (pushOver) covers it: the sheet steps aside while the
// page shows and comes back when the page is left, so Back returns to the
// sheet; a page that finishes the sheet's work closes it.
// Properties: sheetHeight (default: as high as the content).
// Signal: done() — the sheet closed for good (not when it stepped aside).
Popup {
    id: sheet
    property real sheetHeight: -1
    // Stepped aside for a page opened from it.
    property bool away: false
    signal done()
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
    onClosed: if (!sheet.away) sheet.finished()

    function finished() {
        sheet.done()
        sheet.destroy()
    }
    // Closes the sheet for good, also while it stands aside.
    function finish() {
        sheet.away = false
        if (sheet.visible) sheet.close()
        else sheet.finished()
    }
    // Pushes a route over the sheet. The sheet comes back when the page is
    // popped back to the screen it was opened over; it closes when
    // finishes(result) says the page did the sheet's work, or when that
    // screen is gone.
    function pushOver(navigator, route, args, finishes) {
        if (!navigator) return false
        const under = navigator.currentItem
        sheet.away = true
        sheet.close()
        const pushed = navigator.push(route, args, function(result) {
            if (!sheet) return
            if (typeof finishes === "function" && finishes(result)) sheet.finish()
            else if (navigator.currentItem === under) { sheet.away = false; sheet.open() }
            else sheet.finish()
        })
        if (!pushed) { sheet.away = false; sheet.open() }
        return pushed
    }
}
