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
            // The text's unwrapped width, measured apart so the wrapping text does not feed back.
            implicitWidth: Math.max(measure.implicitWidth, time.visible ? time.implicitWidth : 0)
            implicitHeight: body.height + (time.visible ? 5 + time.implicitHeight : 0)
            Text {
                id: measure
                visible: false
                text: body.text
                textFormat: Text.StyledText
                font: body.font
            }
            Text {
                id: body
                objectName: "messageText"
                width: Math.min(Math.ceil(measure.implicitWidth) + 1, col.width)
                anchors.right: parent.right
                text: ChatTools.linkedText(box.text, col.textColor)
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                color: col.textColor
                font.pixelSize: 15
                linkColor: col.textColor
                onLinkActivated: (link) => ChatTools.openLink(link)
                HoverHandler {
                    cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }
            Text {
                textFormat: Text.PlainText
                id: time
                objectName: "messageTime"
                visible: box.options.showTime && box.timeText !== ""
                anchors.right: parent.right
                y: body.height + 5
                text: box.timeText
                font.pixelSize: 10
                color: box.own ? box.options.currentUserTimeTextColor : box.options.timeColor
            }
        }
    }
}
