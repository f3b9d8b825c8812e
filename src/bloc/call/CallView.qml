import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Call
import Voxline.InsideInfoCRM
import Voxline.InsideInfoZVX

// The call screen, pushed as the route "CallView" over the main window. It
// always shows the telephony state's active call and rebuilds with every new
// state (at least once a second while a call exists): the caller block, the
// caller card, the call controls, the panels and, while the call is being
// dialled, rings or talks, the bottom button bar.
// Properties: context (the pusher's view context), number (the number the
// route was opened for; used by the first build only).
Page {
    id: view
    objectName: "CallView"
    property var context: null
    property var number: null
    property bool isShowCallBar: false
    readonly property var navigator: context ? context.navigator : null

    CallViewModel { id: call; voipBloc: view.context ? view.context.voipBloc : null }

    readonly property bool talking: call.status === "progress"
    readonly property bool dialling: call.status === "init" || call.status === "connecting"
    readonly property bool showActions: talking || dialling

    background: Rectangle { color: call.hasActiveCall ? Styles.getScreenBgColor(call.status) : "white" }

    // The route's number serves the first frame that has it only.
    Connections {
        target: view.Window.window
        enabled: view.number !== null
        function onFrameSwapped() { if (call.hasActiveCall) view.number = null }
    }

    // The automatic close, after the frame that asks for it; not while the main window asks whether to close.
    Connections {
        target: call
        function onChanged() {
            if (call.isCloseCallView && !view.closingAsked()) Qt.callLater(view.autoClose)
        }
    }
    function closingAsked() {
        const core = view.context ? view.context.coreBloc : null
        return !!(core && core.state && core.state.closeWindows)
    }
    property bool closed: false
    function autoClose() {
        if (view.closed || !call.isCloseCallView || view.closingAsked()) return
        view.closed = true
        if (view.navigator && !view.navigator.removeRoute("CallView")) view.navigator.pop()
        call.closeCallView()
    }
    function back() {
        call.closeCallView()
        view.closed = true
        if (!view.navigator) return
        if (call.powerDialerStrip) {
            view.navigator.pop()
        } else {
            while (view.navigator.canPop()) view.navigator.pop()
        }
    }
    // A route whose screen is not built yet opens the coming-soon page.
    readonly property bool canSendSms: RouteTable.has("SMSMessengerDialogChatView")
    function openSheet(name, args) {
        const c = Qt.createComponent("qrc:/Voxline/Call/" + name + ".qml")
        if (c.status !== Component.Ready) {
            console.error("CallView: " + c.errorString())
            return null
        }
        const s = c.createObject(view, args)
        if (s) s.open()
        return s
    }

    header: Column {
      width: view.width
      Item {
        width: parent.width
        height: 52
        Rectangle {
            anchors.fill: parent
            color: call.powerDialerStrip ? "#262A26" : "transparent"
        }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            IconButton {
                objectName: "backButton"
                Layout.leftMargin: 6
                Layout.preferredWidth: 40
                iconName: "arrow_back"
                iconColor: "white"
                onActivated: view.back()
            }
            Rectangle {
                visible: call.powerDialerStrip
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                color: "#66FFFFFF"
            }
            Loader {
                objectName: "powerDialerStrip"
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: call.powerDialerStrip
                source: "qrc:/Voxline/PowerDialer/PowerDialerView.qml"
                onLoaded: { item.context = view.context; item.light = true }
            }
            Item { Layout.fillWidth: true; visible: !call.powerDialerStrip }
        }
      }
      // The main window's call bars: every call but the active one, and the
      // compact bar of the talking call once the body is scrolled down.
      Loader {
        id: callBarsLoader
        objectName: "callViewCallBars"
        width: parent.width
        height: item ? item.implicitHeight : 0
        source: "qrc:/Voxline/Core/CoreWaitingCallListCallBarView.qml"
        onLoaded: {
            // Only the main window's bars open the call screen.
            item.autoRoute = false
            item.isShowCallBar = Qt.binding(() => view.isShowCallBar)
            item.context = Qt.binding(() => view.context)
        }
      }
    }

    Flickable {
        id: body
        objectName: "callBody"
        anchors.fill: parent
        // The panels' card reaches the bottom; its content scrolls clear of the bottom bar.
        contentHeight: Math.max(height, upper.implicitHeight + 8 + Math.max(160, panels.implicitHeight + 32)
                                        + (view.showActions ? actions.height : 0))
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: {
            if (contentY > 50 && (!call.hasActiveCall || call.status !== "ended")) view.isShowCallBar = true
            else if (contentY < 30) view.isShowCallBar = false
        }
        ColumnLayout {
            id: column
            width: body.width
            spacing: 0

            ColumnLayout {
                id: upper
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Styles.dialerWidth
                Layout.maximumWidth: Styles.dialerWidth
                spacing: 6

                // The caller block.
                Row {
                    Layout.topMargin: 16
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: parent.width - 24
                    spacing: 4
                    Label {
                        textFormat: Text.PlainText
                        objectName: "callName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, view.width - 80)
                        text: call.name
                        color: "white"
                        font.pixelSize: Styles.fontSizeExtraLarge
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    IconButton {
                        objectName: "copyNumberButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: call.hasActiveCall
                        iconName: "content_copy"
                        iconColor: "white"
                        iconSize: 16
                        onActivated: {
                            call.copyNumber()
                            Qt.callLater(() => SnackBarInfo.show(view, qsTr("Number copied to clipboard")))
                        }
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "callOrganizations"
                    visible: call.hasOrganizations
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: call.organizations
                    color: "white"
                    PlainToolTip { text: call.organizationsTooltip; visible: orgHover.hovered }
                    HoverHandler { id: orgHover }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "callStatus"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: call.statusText
                    color: "white"
                    font.pixelSize: Styles.fontSizeMedium
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "callDuration"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: call.durationText
                    color: "white"
                    font.pixelSize: Styles.fontSizeMedium
                }

                // The caller card.
                Rectangle {
                    objectName: "callerCard"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.topMargin: 12
                    implicitHeight: card.implicitHeight + 24
                    radius: 12
                    color: call.status === "declined" ? Styles.hangUpRed : "#33000000"
                    RowLayout {
                        id: card
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: (call.callerIsTo ? qsTr("To") : qsTr("From")) + ": " + call.host
                                color: "white"
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Label { textFormat: Text.PlainText; visible: call.fromLine.length > 0; text: call.fromLine; color: "white"; Layout.fillWidth: true; elide: Text.ElideRight }
                            Label { textFormat: Text.PlainText; visible: call.toLine.length > 0; text: call.toLine; color: "white"; Layout.fillWidth: true; elide: Text.ElideRight }
                        }
                        Text {
                            textFormat: Text.PlainText
                            readonly property bool ringing: call.status === "init" || call.status === "connecting" || call.status === "progress"
                            readonly property bool over: call.status === "busy" || call.status === "declined" || call.status === "ended"
                            visible: ringing || over
                            text: ringing ? "phone_forwarded" : "call_end"
                            font.family: "Material Icons"
                            font.pixelSize: 24
                            color: "white"
                        }
                    }
                }

                // The call controls.
                RowLayout {
                    objectName: "callControls"
                    visible: call.hasActiveCall && !call.isSpy
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    spacing: 24
                    Column {
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        CreateContactButton {
                            objectName: "createContactButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            onActivated: view.contactAction()
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            color: "white"
                            font.pixelSize: Styles.fontSizeSmall
                            text: call.hasContact ? qsTr("Edit \ncontact") : qsTr("Create \ncontact")
                        }
                    }
                    Column {
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        NewCallButton {
                            objectName: "newCallButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            onActivated: view.openSheet("NewCallModal", { "context": view.context })
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            color: "white"
                            font.pixelSize: Styles.fontSizeSmall
                            text: qsTr("New \ncall")
                        }
                    }
                    Column {
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        DialpadButton {
                            objectName: "dialpadButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            onActivated: view.openSheet("DialerModal", { "context": view.context, "tonesOnly": true })
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            color: "white"
                            font.pixelSize: Styles.fontSizeSmall
                            text: qsTr("Dialer call")
                        }
                    }
                }
            }

            // The panels.
            Rectangle {
                objectName: "insideInfo"
                Layout.fillWidth: true
                Layout.topMargin: 8
                // Down to the window's bottom at least, under the bottom bar.
                implicitHeight: body.contentHeight - upper.implicitHeight - 8
                radius: 16
                color: "white"
                ColumnLayout {
                    id: panels
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    Label {
                        textFormat: Text.PlainText
                        text: qsTr("Vantix")
                        font.pixelSize: Styles.fontSizeLarge
                        font.bold: true
                        color: Styles.dark
                    }
                    // The CRM caller panel of the active call's number (six characters or more),
                    // with the call's own CRM data.
                    InsideInfoCRMView {
                        objectName: "crmPanel"
                        visible: call.hasActiveCall && call.hasCrmPanel
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        // The route's number while it is set (the number the opener meant), then the call's.
                        number: !(call.hasActiveCall && call.hasCrmPanel) ? ""
                                : view.number !== null && view.number !== undefined && view.number !== "" ? String(view.number)
                                : call.clearedNumber
                        crmCallData: call.crmCallData
                        context: view.context
                    }
                    Rectangle {
                        visible: call.hasActiveCall && call.hasCrmPanel
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        implicitHeight: 1
                        color: "#1F000000"
                    }
                    // The visitor-insight panel of the call's visitor id (none for a short number).
                    InsideInfoZVXView {
                        objectName: "visitorPanel"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        // "No data" stays above the bottom bar at rest: its picture takes the room
                        // left under the caller block (the bar is taller on a wide window).
                        noDataPictureHeight: Math.max(96, Math.min(190, body.height - upper.implicitHeight - 8
                                                                        - (view.showActions ? actions.height : 0) - 100))
                        clientId: call.hasActiveCall ? call.visitorId : ""
                        number: call.clearedNumber
                        context: view.context
                    }
                }
            }
        }
    }

    function contactAction() {
        if (call.crmIntegrationExists) {
            Qt.callLater(() => SnackBarAlert.show(view, qsTr("Not implement")))
            return
        }
        if (!view.navigator) return
        if (call.hasContact) {
            view.navigator.push("ContactPageClientActionView", {
                "kind": "edit", "contactId": call.contactId, "number": call.number, "crmIntegrationExists": false,
                "parentBloc": view.context ? view.context.voipBloc : null, "isDisabledSave": false, "callerContext": view.context })
        } else {
            view.openSheet("CreateContactModal", { "context": view.context, "crmIntegrationExists": false, "number": call.number,
                                                   "projectId": call.projectId, "visitorId": call.visitorId })
        }
    }

    // The bottom button bar.
    Rectangle {
        id: actions
        objectName: "callActions"
        SnackBarArea.keepClear: true
        visible: view.showActions
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Styles.buttonSizeDialPad + 40
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#00FFFFFF" }
            GradientStop { position: 0.35; color: "#F2FFFFFF" }
            GradientStop { position: 1.0; color: "white" }
        }
        RowLayout {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 8
            spacing: Math.min(20, view.width / 24)
            SmsNumber {
                objectName: "smsButton"
                visible: view.talking && !call.isSpy
                tooltip: qsTr("Send SMS")
                enabled: view.canSendSms
                onActivated: if (view.canSendSms) view.navigator.push("SMSMessengerDialogChatView", {
                    "phone": call.clearedNumber, "clientId": call.smsClientId, "context": view.context })
            }
            PhoneButton {
                objectName: "transferButton"
                visible: view.talking && !call.isSpy
                iconName: "phone_forwarded"; iconColor: Styles.dark; fill: "transparent"; iconSize: 26
                implicitWidth: 44; implicitHeight: 44
                tooltip: qsTr("Transfer call")
                onActivated: view.openSheet("TransferCallModal", { "context": view.context })
            }
            PickUpPhoneBig {
                objectName: "pickUpButton"
                visible: view.dialling && call.type === "incoming"
                tooltip: qsTr("Pick up call")
                onActivated: call.pickUp()
            }
            PutDownPhoneBig {
                objectName: "hangUpButton"
                tooltip: qsTr("Hangup call")
                onActivated: view.dialling && call.type === "incoming" ? call.declineIncoming() : call.hangUp()
            }
            PhoneButton {
                objectName: call.isMuted ? "unmuteButton" : "muteButton"
                visible: view.talking
                iconName: call.isMuted ? "mic" : "mic_off"; iconColor: call.isMuted ? Styles.hangUpRed : Styles.dark; fill: "transparent"; iconSize: 26
                implicitWidth: 44; implicitHeight: 44
                tooltip: call.isMuted ? qsTr("Unmute") : qsTr("Mute")
                onActivated: call.isMuted ? call.unmute() : call.mute()
            }
            PhoneButton {
                objectName: call.isHeld ? "playButton" : "pauseButton"
                visible: view.talking && !call.isSpy
                iconName: call.isHeld ? "play_arrow" : "pause"; iconColor: call.isHeld ? Styles.hangUpRed : Styles.dark
                fill: "transparent"; iconSize: 28
                implicitWidth: 44; implicitHeight: 44
                tooltip: call.isHeld ? qsTr("Play") : qsTr("Pause")
                onActivated: call.isHeld ? call.play() : call.pause()
            }
        }
    }
}
