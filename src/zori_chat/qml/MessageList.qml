import QtQuick
import QtQuick.Controls
import Voxline.ZoriChat

// The messages, newest at the bottom, with the date separators; asks for
// earlier messages at the oldest end and shows the scroll-to-bottom button
// once the user is more than 200 pixels away from the newest message.
Item {
    id: list
    property var options                 // the panel (ZoriChat) with its options
    property alias model: view.model
    property alias view: view
    property var loadEarlierAction: null  // function; a returned promise keeps the indicator up
    property Component loadEarlierIndicator: null
    property bool loadingEarlier: false
    property bool scrollToBottomVisible: false

    readonly property real distanceFromNewest: Math.max(0, view.originY + view.contentHeight - view.contentY - view.height)
    // Whether the newest message was whole in view at the list's last height.
    // The list's height follows the input's (a line typed, a text sent), and
    // the view can end such a resize clamped to its old bounds, short of the
    // newest end: a list that was there is put back there.
    property bool _atNewest: true
    property real _heightSeen: 0
    // The same for the content: the newest row grows after it is laid out
    // (its echo, its time line, a picture), and a list at the newest end
    // follows it there.
    property real _contentSeen: 0
    // The position the last decision was taken at. After a resize the view
    // settles its position by a rounding error (-534.0000000000002 to -534):
    // that is no scroll away from the newest end, and a follow is on its way.
    property real _positionJudged: NaN

    function _followHeight() {
        list._followPending = false
        list._resizeFollow = false
        if (list._atNewest && !view.moving) view.positionViewAtBeginning()
    }
    // The follow runs once a frame, right before the frame's layout: the
    // heights change many times a frame while rows arrive and are made, and
    // each repositioning lays the view out anew.
    property bool _followPending: false
    // The pending follow was asked for by a change of the list's own height.
    property bool _resizeFollow: false
    function _requestFollow() {
        if (list._followPending) return
        list._followPending = true
        const w = list.Window.window
        if (w && w.visible)
            w.update()
        else
            Qt.callLater(list._followHeight)
    }
    Connections {
        target: list.Window.window
        enabled: list._followPending
        function onAfterAnimating() { list._followHeight() }
    }

    function scrollToBottom() {
        toBottom.to = view.originY + view.contentHeight - view.height
        toBottom.restart()
    }

    property bool _awayPending: false
    property real _awayFrom: 0
    property real _awayContent: 0
    function _confirmAway() {
        list._awayPending = false
        // Moved by exactly what the content grew: the layout's doing, not a scroll; the
        // follow that the growth asked for puts the view back at the newest end.
        const grown = view.contentHeight - list._awayContent
        if (grown > 0 && Math.abs(view.contentY - list._awayFrom + grown) < 1) {
            list._requestFollow()
            return
        }
        list._atNewest = list.distanceFromNewest < 1
    }

    function _onScroll(ended) {
        // Read directly: the bound distance may not have seen a new height yet.
        const moved = ended === true || !(Math.abs(view.contentY - list._positionJudged) < 0.5)
        if (moved && view.height === list._heightSeen && view.contentHeight === list._contentSeen) {
            const before = list._positionJudged
            list._positionJudged = view.contentY
            const atNewest = view.originY + view.contentHeight - view.contentY - view.height < 1
            // A row that grows after it was laid out (a text with a link is laid out again
            // as linked text) moves the view by its growth before the content's height
            // follows: judged again once that layout has ended, unless the user is dragging.
            if (atNewest || !list._atNewest || view.moving) {
                list._atNewest = atNewest
            } else if (list._resizeFollow) {
                // The view settling after a resize (the input grew by a line), before
                // the follow that the resize asked for: no scroll of the user's.
            } else if (!list._awayPending) {
                list._awayPending = true
                list._awayFrom = before
                list._awayContent = view.contentHeight
                Qt.callLater(list._confirmAway)
            }
        }
        if (view.atYBeginning && view.contentHeight > view.height && list.loadEarlierAction && !list.loadingEarlier
                && view.count > 0) {
            list.loadingEarlier = true
            list.scrollToBottomVisible = true
            let answer = null
            try {
                answer = list.loadEarlierAction()
            } catch (e) {
                console.info("load earlier failed: " + e)
            }
            if (answer && typeof answer.then === "function")
                answer.then(() => { list.loadingEarlier = false })
            else
                list.loadingEarlier = false
            return
        }
        // Read directly as well; and not while a follow to the newest end is on its way
        // (a pasted text grows the input by many lines at once).
        const show = !list._resizeFollow && view.originY + view.contentHeight - view.contentY - view.height > 200
        if (show !== list.scrollToBottomVisible) list.scrollToBottomVisible = show
    }

    ListView {
        id: view
        objectName: "messageListView"
        // Never a negative height while the panel is still being sized: the
        // view would make a delegate for every message.
        width: parent.width
        height: Math.max(0, parent.height)
        verticalLayoutDirection: ListView.BottomToTop
        clip: true
        reuseItems: false
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: list._onScroll()
        onHeightChanged: {
            list._heightSeen = height
            if (list._atNewest) {
                list._resizeFollow = true
                list._requestFollow()
            }
        }
        onContentHeightChanged: {
            list._contentSeen = contentHeight
            if (list._atNewest) list._requestFollow()
        }
        onMovementEnded: list._onScroll(true)

        delegate: Item {
            id: msg
            required property int index
            required property string messageId
            required property string text
            required property bool own
            required property string authorName
            required property string timeText
            required property string separatorText
            required property bool isAfterDateSeparator
            required property bool isBeforeDateSeparator
            required property bool previousSameAuthor
            required property bool nextSameAuthor
            required property var medias
            required property var pieceEnds

            objectName: "message_" + messageId
            width: ListView.view.width
            height: separator.height + messageRow.height

            Loader {
                id: separator
                active: msg.isAfterDateSeparator && msg.separatorText !== ""
                width: parent.width
                sourceComponent: DefaultDateSeparator { text: "\n" + msg.separatorText + "\n" }
            }
            MessageRow {
                id: messageRow
                y: separator.height
                width: parent.width
                height: implicitHeight
                options: list.options
                index: msg.index
                own: msg.own
                text: msg.text
                textEnds: msg.pieceEnds
                pieceAt: (piece) => list.model.textPiece(msg.messageId, piece)
                timeText: msg.timeText
                authorName: msg.authorName
                medias: msg.medias
                previousSameAuthor: msg.previousSameAuthor
                nextSameAuthor: msg.nextSameAuthor
                isAfterDateSeparator: msg.isAfterDateSeparator
                isBeforeDateSeparator: msg.isBeforeDateSeparator
                screenWidth: list.width
                screenHeight: list.height
            }
            Component.onCompleted: list.options.delegateCreated()
        }

        // A tap on the list takes the keyboard focus from the input.
        TapHandler {
            onTapped: view.forceActiveFocus()
        }
    }

    NumberAnimation {
        id: toBottom
        target: view
        property: "contentY"
        duration: 300
        easing.type: Easing.InOutQuad
        onFinished: view.positionViewAtBeginning()
    }

    Loader {
        objectName: "loadEarlierIndicator"
        active: list.loadingEarlier
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: list.loadEarlierIndicator ? list.loadEarlierIndicator : defaultIndicator
    }
    Component {
        id: defaultIndicator
        Item {
            height: 40
            BusyIndicator { anchors.centerIn: parent; width: 30; height: 30; running: true }
        }
    }

    DefaultScrollToBottom {
        visible: list.scrollToBottomVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        arrowColor: list.options.primaryColor
        onClicked: list.scrollToBottom()
    }
}
