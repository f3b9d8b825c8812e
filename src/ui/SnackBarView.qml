import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The snack bar's view, made once per window by SnackBarInfo / SnackBarAlert
// (never placed by hand): flat, full width, fixed to the window's bottom.
// `present(args)` replaces what shows; args: message, link, linkText,
// background, textColor, seconds, action {text, onTriggered},
// dismissAction, showCloseIcon, language (the one the message is written in),
// lasting (shown until dismissed).
Rectangle {
    id: bar
    objectName: "snackBarHost"
    property string message
    property string link
    property string linkText
    property color textColor: Styles.dark
    property var action: null
    property bool dismissAction: false
    property bool showCloseIcon: false
    property string language
    property bool lasting: false
    readonly property bool shown: visible

    z: 1000
    visible: false
    width: parent ? parent.width : 0
    // Above the items that must stay reachable (SnackBarArea.keepClear), else at the bottom.
    property real clearTop: 1e9
    y: parent ? Math.min(parent.height, clearTop) - height : 0
    height: Math.max(48, Math.max(body.implicitHeight, actionButton.visible ? actionButton.implicitHeight : 0) + 24)
    color: Styles.lightGreen

    function present(args) {
        hideTimer.stop()
        visible = false
        message = args.message || ""
        link = args.link || ""
        linkText = args.linkText || ""
        color = args.background
        textColor = args.textColor
        action = args.action || null
        dismissAction = !!args.dismissAction
        showCloseIcon = !!args.showCloseIcon
        language = args.language || ""
        lasting = !!args.lasting
        // Timer intervals are whole milliseconds in an int: "until dismissed" stays a year's worth of restarts.
        remaining = args.seconds
        armTimer()
        visible = true
    }
    function dismiss() {
        hideTimer.stop()
        visible = false
    }
    property real remaining: 0
    function armTimer() {
        const step = Math.min(remaining, 86400)
        remaining -= step
        hideTimer.interval = step * 1000
        hideTimer.restart()
    }
    Timer {
        id: hideTimer
        onTriggered: bar.remaining > 0 ? bar.armTimer() : bar.dismiss()
    }

    // Taps on the bar do not reach the page under it.
    MouseArea { anchors.fill: parent }

    Text {
        id: body
        objectName: "snackBarText"
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter
                  right: actionButton.visible ? actionButton.left : (closeIcon.visible ? closeIcon.left : parent.right)
                  rightMargin: 8 }
        wrapMode: Text.Wrap
        textFormat: bar.link !== "" ? Text.StyledText : Text.PlainText
        color: bar.textColor
        linkColor: bar.textColor
        font.pixelSize: 14
        // The link text follows the message with no blank between.
        text: bar.link === "" ? bar.message
              : bar.escapedText(bar.message) + "<a href=\"link\">" + bar.escapedText(bar.linkText) + "</a>"
        onLinkActivated: AppLinks.open(bar.link)
        HoverHandler { cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
    }
    function escapedText(t) {
        return t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    Button {
        id: actionButton
        objectName: "snackBarAction"
        anchors { right: closeIcon.visible ? closeIcon.left : parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        visible: bar.action !== null || bar.dismissAction
        flat: true
        text: bar.action !== null ? bar.action.text : qsTr("Dismiss")
        contentItem: Text {
            textFormat: Text.PlainText
            text: actionButton.text
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: {
            const a = bar.action
            bar.dismiss()
            if (a !== null && typeof a.onTriggered === "function") a.onTriggered()
        }
    }
    ToolButton {
        id: closeIcon
        objectName: "snackBarClose"
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        visible: bar.showCloseIcon
        icon.source: "qrc:/assets/images/ui/close.svg"
        icon.color: bar.textColor
        icon.width: 18
        icon.height: 18
        onClicked: bar.dismiss()
    }
}
