import QtQuick
import QtQuick.Controls
import Voxline.ZoriChat

// One piece of a message's text: the linked text, selectable, with the
// copy menu on the right button. `text` is the piece as written (what the
// test automation and readers of the list see); the item draws it as plain
// text, or escaped with its links as rich text.
Item {
    id: piece
    property string text: ""
    property color textColor: "black"
    property real maxWidth: 300
    // The unwrapped width of the piece.
    readonly property real naturalWidth: Math.ceil(body.implicitWidth) + 1

    objectName: "messagePiece"
    width: Math.min(naturalWidth, maxWidth)
    height: body.height

    TextEdit {
        id: body
        objectName: "messageText"
        width: piece.width
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: true
        // Plain text needs no markup (and no escaping): only a text with a
        // link is written as rich text.
        readonly property bool linked: ChatTools.hasLinks(piece.text)
        // Direction marks of the sender reorder nothing here (same length as the text).
        readonly property string drawn: ChatTools.drawnText(piece.text)
        textFormat: linked ? TextEdit.RichText : TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        text: linked ? ChatTools.linkedText(drawn, piece.textColor) : drawn
        color: piece.textColor
        selectionColor: Qt.rgba(0.2, 0.45, 0.9, 0.45)
        selectedTextColor: piece.textColor
        font: ChatTools.textFont(15)
        onLinkActivated: (link) => ChatTools.openLink(link)
        Keys.onPressed: (event) => {
            if (event.matches(StandardKey.Copy)) {
                piece.copySelection()
                event.accepted = true
            }
        }
        // A selection ends when the focus goes elsewhere (the input, another message).
        onActiveFocusChanged: if (!activeFocus && !(piece._menu && piece._menu.visible)) body.deselect()
        HoverHandler {
            cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => piece._openMenu(point.position.x, point.position.y)
        }
    }

    // What is copied is the message's own text, whatever the drawing replaced.
    function copySelection() {
        if (body.drawn === piece.text) body.copy()
        else if (body.selectionEnd > body.selectionStart)
            ChatTools.copyText(piece.text.substring(body.selectionStart, body.selectionEnd))
    }

    // The menu is made at its first use: a list makes a delegate for every
    // message that arrives, and a menu is most of what a delegate costs.
    property Menu _menu: null
    function _openMenu(x, y) {
        if (!piece._menu) piece._menu = menuComponent.createObject(piece)
        piece._menu.popup(body, x, y)
    }

    Component {
        id: menuComponent
        Menu {
            objectName: "messageMenu"
            MenuItem {
                objectName: "messageCopy"
                text: qsTr("Copy")
                enabled: body.selectedText !== ""
                onTriggered: piece.copySelection()
            }
            MenuItem {
                objectName: "messageSelectAll"
                text: qsTr("Select all")
                onTriggered: body.selectAll()
            }
        }
    }
}
