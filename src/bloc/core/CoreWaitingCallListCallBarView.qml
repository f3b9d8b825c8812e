import QtQuick
import QtQuick.Controls
import Voxline.Ui
import Voxline.Core

// The call bars above the page area of the main window (and in the call
// screen's header): the talking call, a ringing call, the count of waiting
// calls that opens a sheet of every call, and a held call. It also opens the
// call screen when the telephony asks for it, and closes its sheet when the
// last call is gone.
// Properties: context (the view context of the page that shows it:
// voipBloc, coreBloc, navigator), isShowCallBar (show the talking call's bar),
// autoRoute (open the call screen when the telephony asks; off on the call screen itself).
Item {
    id: barsHost
    objectName: "callBars"
    property var context: null
    property bool isShowCallBar: false
    property bool autoRoute: true
    readonly property alias bars: calls
    readonly property alias sheet: sheet
    readonly property bool isSheetOpen: sheet.opened || sheet.visible
    readonly property var navigator: context ? context.navigator : null
    // The rows stack by their own bindings, not by a Column: a row hidden while
    // the host itself is hidden (the main page under the call screen) changes no
    // visibility a positioner sees, and a Column kept the ended call's height.
    implicitHeight: heldRow.y + heldRow.shownHeight

    CoreCallBars {
        id: calls
        voipBloc: barsHost.context ? barsHost.context.voipBloc : null
    }

    function canGoBack() { return barsHost.navigator ? barsHost.navigator.canPop() : false }
    // Whether the call screen is the page on top.
    function onCallView() {
        const core = barsHost.context ? barsHost.context.coreBloc : null
        if (core && core.state && core.state.currentPageName !== undefined && core.state.currentPageName !== null)
            return core.state.currentPageName === "CallView"
        return barsHost.navigator ? barsHost.navigator.currentRoute === "CallView" : false
    }
    function pushCallView(number) {
        if (!barsHost.navigator) return false
        const args = { "context": barsHost.context }
        if (number !== undefined && number !== null && number !== "") args.number = number
        return barsHost.navigator.push("CallView", args)
    }
    function closeSheet() { if (sheet.visible) sheet.close() }
    // A status text cut to the length the window allows.
    function ellipsis(text) {
        const length = Styles.ellipsisCallStatusLength
        return text.length > length ? text.substring(0, length) + "..." : text
    }

    // The height the call screen keeps for the bars in a state (0, 60 or 120).
    function barHeight() {
        const active = calls.activeCall
        const ringing = calls.callingCalls
        const incomingOverActive = ringing.length > 0 && ringing[0].isIncoming === true && active.id !== undefined
                                   && active.status !== "connecting" && active.status !== "init"
        const manyWaiting = calls.heldCalls.length > 1 || ringing.length > 1
        const oneHeld = calls.heldCalls.length === 1
        const talkingWithSecond = active.status === "progress" && calls.calls.length === 2 && barsHost.isShowCallBar
        if (talkingWithSecond && (manyWaiting || oneHeld || incomingOverActive)) return 120
        if (active.type === "incoming" || active.type === "outgoing" || manyWaiting || oneHeld || incomingOverActive
                || talkingWithSecond || active.status === "progress")
            return 60
        return 0
    }

    // On every telephony state: the automatic route to the call screen, and the sheet closes without calls.
    Connections {
        target: calls
        function onChanged() {
            const active = calls.activeCall
            if (barsHost.autoRoute && calls.isAutoRouteToCallView && active.id !== undefined && active.type !== "powerDialer"
                    && (active.status === "progress" || active.status === "connecting" || active.status === "init")
                    && !barsHost.canGoBack()) {
                Qt.callLater(function() {
                    if (!calls.isAutoRouteToCallView) return
                    calls.autoRouteHandled()
                    barsHost.pushCallView("")
                })
            }
            if (calls.calls.length === 0) barsHost.closeSheet()
        }
    }

    // Row 1: the talking call.
    Loader {
        id: talkingRow
        readonly property real shownHeight: active && item ? item.height : 0
        width: barsHost.width
        active: barsHost.isShowCallBar && calls.activeCall.status === "progress"
        visible: active
        sourceComponent: CoreCallBarView { width: barsHost.width; host: barsHost }
    }
    // Row 2: a ringing call.
    Loader {
        id: ringingRow
        readonly property real shownHeight: active && item ? item.height : 0
        y: talkingRow.shownHeight
        width: barsHost.width
        readonly property var ringing: calls.callingCalls.length === 1 ? calls.callingCalls[0] : null
        active: ringing !== null && calls.calls.length <= 2
                && (barsHost.isShowCallBar || (ringing.isIncoming === true && calls.activeCall.id !== undefined
                                           && calls.activeCall.status !== "connecting" && calls.activeCall.status !== "init"))
        visible: active
        sourceComponent: CoreCallingCallBarView { width: barsHost.width; host: barsHost }
    }
    // Row 3: the count of waiting calls; a tap opens the sheet of every call.
    Rectangle {
        id: waitingRow
        objectName: "callBarWaiting"
        readonly property bool shown: calls.calls.length > 2 || calls.callingCalls.length > 1
        y: ringingRow.y + ringingRow.shownHeight
        width: barsHost.width
        visible: shown
        height: shown ? 60 : 0
        color: "#F7DC88"
        Text {
            textFormat: Text.PlainText
            objectName: "callBarWaitingText"
            anchors.centerIn: parent
            text: calls.waitingCount + " " + qsTr("calls waiting")
            color: "#1D221D"
            font.pixelSize: Styles.fontSizeMedium
        }
        TapHandler { onTapped: sheet.open() }
    }
    // Row 4: the one held call.
    Loader {
        id: heldRow
        readonly property real shownHeight: active && item ? item.height : 0
        y: waitingRow.y + waitingRow.height
        width: barsHost.width
        active: calls.heldCalls.length === 1 && calls.calls.length <= 2
        visible: active
        sourceComponent: CoreCallRow {
            width: barsHost.width
            host: barsHost
            call: calls.heldCalls.length > 0 ? calls.heldCalls[0] : ({})
            present: calls.heldCalls.length > 0
        }
    }

    // The sheet of every call: the live calls (an ended call leaves it, a new
    // one joins), their times refreshed every second while it is open.
    Drawer {
        id: sheet
        objectName: "callsSheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        // Opened by the main window only, never by a drag from the window's edge.
        dragMargin: 0
        width: parent ? parent.width : 0
        height: Math.min(sheetRows.implicitHeight + 20, parent ? parent.height * 0.9 : 600)
        modal: true
        background: Rectangle {
            color: "white"
            radius: 10
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 10; color: "white" }
        }
        Timer {
            interval: 1000
            repeat: true
            running: sheet.visible
            onTriggered: calls.refresh()
        }
        Column {
            id: sheetRows
            objectName: "callsSheetRows"
            y: 10
            width: sheet.width
            Repeater {
                // Rows only while the sheet shows: a closed sheet makes no items on each new telephony state.
                model: sheet.visible ? calls.calls : []
                delegate: CoreCallRow {
                    required property var modelData
                    width: sheetRows.width
                    host: barsHost
                    call: modelData
                }
            }
        }
    }
}
