import QtQuick
import Voxline.ZoriChat

// A message bubble: own messages in the primary colour, others in light
// grey; a corner that touches another bubble of the same author's run is
// square. Its content is the linked text with the time, or what the caller
// gives as contentItem (the file tiles).
Item {
    id: box
    property var options            // the panel's message options (ZoriChat)
    property bool own: false
    property bool previousSameAuthor: false
    property bool nextSameAuthor: false
    property bool isAfterDateSeparator: false
    property bool isBeforeDateSeparator: false
    property string text: ""
    // Given for a long text: where its pieces end, and a function that gives
    // the piece of a number (`text` is then only the first piece).
    property var textEnds: []
    property var pieceAt: null
    property string timeText: ""
    property real maxWidth: 300
    property Component contentItem: null
    property var decorationRow: ({})   // what bubbleDecoration gets

    readonly property real radius: options ? options.bubbleRadius : 18
    readonly property var decoration: options && options.bubbleDecoration ? options.bubbleDecoration(decorationRow) : null
    readonly property real pad: options ? options.bubblePadding : 11

    objectName: "bubble"
    implicitWidth: Math.min(maxWidth, loader.implicitWidth + 2 * pad)
    implicitHeight: loader.implicitHeight + 2 * pad

    BubbleBackground {
        objectName: "bubbleBackground"
        anchors.fill: parent
        color: box.decoration && box.decoration.color !== undefined ? box.decoration.color
             : (box.own ? box.options.primaryColor : "#F5F5F5")
        topLeft: box.decoration ? box.decoration.radius
                 : (box.previousSameAuthor && !box.own && !box.isAfterDateSeparator ? 0 : box.radius)
        topRight: box.decoration ? box.decoration.radius
                  : (box.previousSameAuthor && box.own && !box.isAfterDateSeparator ? 0 : box.radius)
        bottomLeft: box.decoration ? box.decoration.radius
                    : (box.nextSameAuthor && !box.own && !box.isBeforeDateSeparator ? 0 : box.radius)
        bottomRight: box.decoration ? box.decoration.radius
                     : (box.nextSameAuthor && box.own && !box.isBeforeDateSeparator ? 0 : box.radius)
    }

    Loader {
        id: loader
        x: box.pad
        y: box.pad
        width: box.width - 2 * box.pad
        sourceComponent: box.contentItem ? box.contentItem : messageText
    }

    Component {
        id: messageText
        Item {
            id: col
            readonly property color textColor: box.own ? box.options.currentUserTextColor : "black"
            // A long text is laid out a piece at a time: the first piece at
            // once, each further one when the reader asks for it.
            readonly property bool given: !!box.textEnds && box.textEnds.length > 1 && !!box.pieceAt
            readonly property var ends: given ? box.textEnds : ChatTools.pieceEnds(box.text)
            // The pieces after the first that are shown: one is added at a
            // time, without making the shown ones anew.
            ListModel { id: further }
            readonly property int shown: Math.min(1 + further.count, ends.length)
            // The text's unwrapped width (of the first piece; a text of several fills the bubble).
            implicitWidth: Math.max(ends.length > 1 ? box.maxWidth : first.naturalWidth,
                                    time.visible ? time.implicitWidth : 0, more.visible ? more.implicitWidth : 0)
            implicitHeight: pieces.height + (more.visible ? 5 + more.implicitHeight : 0)
                            + (time.visible ? 5 + time.implicitHeight : 0)
            // Laid out by hand: the list needs the row's height when it makes
            // the delegate, and a Column places its children only at the next
            // polish. The further pieces come only when the reader asks.
            Item {
                id: pieces
                anchors.right: parent.right
                width: Math.max(first.width, rest.width)
                height: first.height + rest.height
                MessagePiece {
                    id: first
                    anchors.right: parent.right
                    maxWidth: col.width
                    text: box.text.substring(0, col.ends[0])
                    textColor: col.textColor
                }
                // The further pieces and the link that asks for them are
                // made only for a text of several pieces.
                Loader {
                    id: rest
                    active: col.ends.length > 1
                    y: first.height
                    anchors.right: parent.right
                    sourceComponent: Column {
                        id: restColumn
                        // A piece far from the list's viewport keeps only its
                        // place (its height, once laid out): a read-on megabyte
                        // would otherwise hold hundreds of laid-out documents.
                        property Item flick: null
                        property real viewTop: -1e9
                        property real viewBottom: 1e9
                        function placeView() {
                            if (!restColumn.flick) return
                            const p = restColumn.mapFromItem(restColumn.flick, 0, 0)
                            const margin = restColumn.flick.height
                            restColumn.viewTop = p.y - margin
                            restColumn.viewBottom = p.y + restColumn.flick.height + margin
                        }
                        Component.onCompleted: {
                            for (let p = restColumn.parent; p; p = p.parent) {
                                if (p.contentY !== undefined && p.contentItem !== undefined) { restColumn.flick = p; break }
                            }
                            restColumn.placeView()
                        }
                        onHeightChanged: Qt.callLater(restColumn.placeView)
                        Connections {
                            target: restColumn.flick
                            function onContentYChanged() { restColumn.placeView() }
                            function onHeightChanged() { restColumn.placeView() }
                            function onOriginYChanged() { restColumn.placeView() }
                        }
                        Repeater {
                            model: further
                            Item {
                                id: slot
                                required property int index
                                objectName: "messagePieceSlot"
                                // The piece's size when it was last laid out, at the width it had.
                                property real keptWidth: 0
                                property real keptHeight: 0
                                // By the kept height (not the live one, which follows
                                // whether the piece is there).
                                readonly property bool near: slot.y + slot.keptHeight >= restColumn.viewTop
                                                             && slot.y <= restColumn.viewBottom
                                width: pieceLoader.item ? pieceLoader.item.width : Math.min(slot.keptWidth, col.width)
                                height: pieceLoader.item ? pieceLoader.item.height : slot.keptHeight
                                Loader {
                                    id: pieceLoader
                                    // Laid out at least once, to learn its height (kept
                                    // until it is near again, at whatever width).
                                    active: slot.near || slot.keptHeight <= 0
                                    sourceComponent: MessagePiece {
                                        id: pieceItem
                                        maxWidth: col.width
                                        text: col.given ? box.pieceAt(slot.index + 1)
                                                        : box.text.substring(col.ends[slot.index], col.ends[slot.index + 1])
                                        textColor: col.textColor
                                        // Kept after the change has settled: `near` reads it.
                                        onHeightChanged: Qt.callLater(slot.keep)
                                        Component.onCompleted: Qt.callLater(slot.keep)
                                    }
                                }
                                function keep() {
                                    const item = pieceLoader.item
                                    if (!item || item.height <= 0) return
                                    slot.keptWidth = item.width
                                    slot.keptHeight = item.height
                                }
                            }
                        }
                    }
                }
            }
            Loader {
                id: more
                active: col.shown < col.ends.length
                visible: active
                anchors.right: parent.right
                y: pieces.height + 5
                sourceComponent: Text {
                    objectName: "showMore"
                    textFormat: Text.PlainText
                    text: qsTr("Show more")
                    font.pixelSize: 14
                    font.underline: true
                    color: col.textColor
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: if (col.shown < col.ends.length) further.append({ piece: col.shown }) }
                }
            }
            Text {
                textFormat: Text.PlainText
                id: time
                objectName: "messageTime"
                visible: box.options.showTime && box.timeText !== ""
                anchors.right: parent.right
                y: pieces.height + (more.visible ? 5 + more.implicitHeight : 0) + 5
                text: box.timeText
                font.pixelSize: 10
                color: box.own ? box.options.currentUserTimeTextColor : box.options.timeColor
            }
        }
    }
}
