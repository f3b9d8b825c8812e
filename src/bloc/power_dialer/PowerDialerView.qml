import QtQuick
import QtQuick.Layouts
import Voxline.Ui
import Voxline.PowerDialer

// The power-dialer bar: the dialer's state as one line and its Start, Next
// call and Pause buttons. In the main window (light false) it opens the call
// screen when the dialer has just started a call; in the call screen's header
// (light true) it never does.
// Properties: context (the view context: powerDialerBloc, voipBloc, navigator), light.
Item {
    id: bar
    objectName: "PowerDialerView"
    property var context: null
    property bool light: false
    readonly property var dialer: context ? context.powerDialerBloc : null
    readonly property var st: dialer ? dialer.state : null
    readonly property string kind: dialer ? dialer.stateName : ""
    // Read from the state value itself: the state and its type name change in one signal, in either order.
    readonly property bool loaded: !!st && st.hasRow !== undefined
    readonly property bool shown: kind === "PowerDialerLoadingState" || kind === "PowerDialerErrorState"
        || (loaded && st.hasAccessToPowerDialer && st.campaignsHasNumbersForPowerDialer)
    readonly property bool countdown: loaded && st.isStarted && st.isTimer
    readonly property color textColor: light ? "white" : Qt.rgba(0, 0, 0, 0.85)

    implicitWidth: Styles.displayWidth
    implicitHeight: shown ? 60 : 0

    // The state shown before, to tell a change of what is shown (the row alone is not one).
    property var previous: null
    property bool pushPending: false
    function same(a, b) {
        if (!a || !b) return false
        return a.kind === b.kind && a.isPaused === b.isPaused && a.isTimer === b.isTimer && a.timeToCall === b.timeToCall
            && a.isStarted === b.isStarted && a.campaignsHasNumbersForPowerDialer === b.campaignsHasNumbersForPowerDialer
            && a.hasAccessToPowerDialer === b.hasAccessToPowerDialer
    }
    function snapshot() {
        return bar.loaded ? { "kind": "PowerDialerLoadedState", "isPaused": st.isPaused, "isTimer": st.isTimer, "timeToCall": st.timeToCall,
                              "isStarted": st.isStarted, "hasAccessToPowerDialer": st.hasAccessToPowerDialer,
                              "campaignsHasNumbersForPowerDialer": st.campaignsHasNumbersForPowerDialer,
                              "phoneNumber": st.phoneNumber }
                          : { "kind": bar.kind }
    }
    Connections {
        target: bar.dialer
        function onStateChanged() {
            const now = bar.snapshot()
            const before = bar.previous
            if (bar.same(before, now)) return
            bar.previous = now
            const nav = bar.context ? bar.context.navigator : null
            // A call placed by the dialer opens the call screen; a pause opens none.
            // One call screen at a time: states that change again before the
            // deferred push (the countdown's end, a failed row's next one) ask once,
            // and the push looks again whether a screen stands over the page by then.
            if (!bar.light && nav && !nav.canPop() && !bar.pushPending && before !== null && now.kind === "PowerDialerLoadedState"
                    && now.isStarted && now.timeToCall === 0 && !now.isPaused) {
                bar.pushPending = true
                const context = bar.context
                Qt.callLater(() => {
                    bar.pushPending = false
                    if (!nav.canPop()) nav.push("CallView", { "context": context, "number": now.phoneNumber || null })
                })
            }
        }
    }
    Component.onCompleted: bar.previous = null

    function twoDigits(n) { return (n < 10 ? "0" : "") + n }
    function timeText(seconds) { return twoDigits(Math.floor(seconds / 60)) + ":" + twoDigits(seconds % 60) }

    // The line keeps its height wherever it is placed (a slot, a header, or a whole page).
    Item {
        id: line
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: bar.shown ? 60 : 0
        Rectangle {
            anchors.fill: parent
            visible: bar.shown
            color: bar.light ? "transparent" : Qt.rgba(0, 0, 0, 0.18)
        }
        RowLayout {
            visible: bar.shown
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 8
            AppIcon {
                Layout.alignment: bar.countdown ? Qt.AlignTop : Qt.AlignVCenter
                Layout.topMargin: bar.countdown ? 12 : 0
                source: "qrc:/assets/images/powerDialer.svg"
                size: 16
                pictureWidth: 16
                fit: Image.PreserveAspectFit
                color: bar.light ? "white" : "transparent"
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: bar.countdown ? Qt.AlignTop : Qt.AlignVCenter
                Layout.topMargin: bar.countdown ? 10 : 0
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    objectName: "powerDialerTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    color: bar.textColor
                    font.pixelSize: 14
                    font.letterSpacing: 0.15
                    text: bar.kind === "PowerDialerLoadingState" ? qsTr("Power Dialer - waiting...")
                        : bar.loaded && bar.st.isPaused ? qsTr("Power Dialer - paused") : "Power Dialer"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "powerDialerCaption"
                    visible: bar.countdown || bar.kind === "PowerDialerErrorState"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    color: bar.textColor
                    font.pixelSize: 12
                    // The countdown must stay whole: a longer translation is set smaller rather than cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    font.letterSpacing: 0.15
                    text: bar.kind === "PowerDialerErrorState" ? qsTr("Unknown error")
                        : bar.countdown ? qsTr("Next call in: ") + bar.timeText(bar.st.timeToCall) : ""
                }
            }
            PowerDialerPlay {
                objectName: "powerDialerStart"
                visible: bar.kind === "PowerDialerErrorState" || (bar.loaded && (!bar.st.isStarted || bar.st.isPaused))
                tooltip: qsTr("Start power dialer")
                onActivated: bar.dialer.add("PowerDialerStartEvent", { "voipBloc": bar.context.voipBloc })
            }
            PowerDialerNext {
                objectName: "powerDialerNext"
                visible: bar.loaded && bar.st.isStarted && !bar.st.isPaused && bar.st.isTimer
                tooltip: qsTr("Next call")
                onActivated: bar.dialer.add("PowerDialerStartEvent", { "voipBloc": bar.context.voipBloc })
            }
            PowerDialerPause {
                objectName: "powerDialerPause"
                visible: bar.loaded && bar.st.isStarted && !bar.st.isPaused
                tooltip: qsTr("Pause power dialer")
                onActivated: bar.dialer.add("PowerDialerSetPauseEvent", {})
            }
        }
    }
}
