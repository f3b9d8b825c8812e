import QtQuick

// One message: own ones on the right, others on the left, the media tiles
// above the text bubble; the avatar and the name follow the author's runs.
Item {
    id: row
    property var options
    property int index: -1
    property bool own: false
    property string text: ""
    // Of a long text: where its pieces end, and the piece by its number
    // (`text` is then its first piece only).
    property var textEnds: []
    property var pieceAt: null
    property string timeText: ""
    property string authorName: ""
    property var medias: []
    property bool previousSameAuthor: false
    property bool nextSameAuthor: false
    property bool isAfterDateSeparator: false
    property bool isBeforeDateSeparator: false
    property real screenWidth: 400
    property real screenHeight: 700

    readonly property real topMargin: isAfterDateSeparator ? 0 : (previousSameAuthor ? 2 : 15)
    readonly property real maxWidth: options.maxBubbleWidth > 0 ? options.maxBubbleWidth : screenWidth * 0.7

    objectName: "messageRow"
    implicitHeight: topMargin + Math.max(column.height, avatar.visible ? avatar.height : 0)
    // Laid out by hand: a Column places its children only at the next polish,
    // and the list needs the row's height when it makes the delegate.

    DefaultAvatar {
        id: avatar
        visible: row.options.showAvatars
        x: row.own ? row.width - width - 10 - column.width : 0
        anchors.bottom: parent.bottom
        name: row.authorName
        opacity: !row.own && (!row.nextSameAuthor || row.isBeforeDateSeparator) ? 1 : 0
    }

    Item {
        id: column
        y: row.topMargin
        height: (name.visible ? name.implicitHeight : 0) + (media.visible ? media.height : 0)
                + (bubble.visible ? bubble.implicitHeight : 0)
        readonly property real lead: row.options.showAvatars ? avatar.implicitWidth : 10
        x: row.own ? row.width - width - 10 : lead
        width: Math.min(row.maxWidth, Math.max(name.visible ? name.implicitWidth : 0,
                                               media.visible ? media.width : 0,
                                               bubble.visible ? bubble.implicitWidth : 0))

        DefaultUserName {
            id: name
            objectName: "authorName"
            visible: !row.own && row.options.showUserNames && (!row.previousSameAuthor || row.isAfterDateSeparator)
            text: row.authorName
        }
        // Made only for a message with media: most messages have none.
        Loader {
            id: media
            active: !!row.medias && row.medias.length > 0
            visible: active
            y: name.visible ? name.implicitHeight : 0
            anchors.right: row.own ? parent.right : undefined
            // The container has a property of the same name as this row's id.
            readonly property Item message: row
            sourceComponent: MediaContainer {
                options: media.message.options
                medias: media.message.medias
                own: media.message.own
                row: media.message.index
                // The text bubble under the tiles carries the time when there is one.
                timeText: media.message.text === "" ? media.message.timeText : ""
                screenWidth: media.message.screenWidth
                screenHeight: media.message.screenHeight
            }
        }
        TextContainer {
            id: bubble
            visible: row.text !== ""
            y: (name.visible ? name.implicitHeight : 0) + (media.visible ? media.height : 0)
            width: Math.min(implicitWidth, row.maxWidth)
            height: implicitHeight
            anchors.right: row.own ? parent.right : undefined
            options: row.options
            own: row.own
            text: row.text
            textEnds: row.textEnds
            pieceAt: row.pieceAt
            timeText: row.timeText
            maxWidth: row.maxWidth
            previousSameAuthor: row.previousSameAuthor
            nextSameAuthor: row.nextSameAuthor
            isAfterDateSeparator: row.isAfterDateSeparator
            isBeforeDateSeparator: row.isBeforeDateSeparator
            decorationRow: ({ own: row.own, index: row.index })
        }
    }
}
