import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The template of every settings page: a SimplePage whose body is its
// children in a column aligned to the start, padded 20 across and 10 down, in
// a vertical scroll view with a scroll bar. Leaving by the system's back
// action (Escape, the Back key or mouse button) is blocked: it calls
// `returnButtonHandler` instead, as the back button does, so the handler
// decides what happens on leaving.
// Properties: title, returnButtonHandler (function), content (default: the
// column's items, the page's `children`), scrollController (the Flickable,
// read only).
SimplePage {
    id: page
    default property alias content: column.data
    readonly property alias scrollController: flick

    function systemBack() {
        if (typeof page.returnButtonHandler === "function") page.returnButtonHandler()
    }
    focus: true
    Keys.onEscapePressed: (event) => { event.accepted = true; page.systemBack() }
    Keys.onBackPressed: (event) => { event.accepted = true; page.systemBack() }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: page.systemBack()
    }

    Flickable {
        id: flick
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Shown for good only when the body is taller than the page; before the
        // page has its size (height 0) it is not, or the bar flashes on opening.
        ScrollBar.vertical: ScrollBar {
            policy: flick.height > 0 && flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        ColumnLayout {
            id: column
            x: 20
            y: 10
            width: flick.width - 40
            spacing: 8
        }
    }
}
