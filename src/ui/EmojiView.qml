import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Voxline.Ui

// The emoji picker under the chat: an action bar with the search button,
// the grid (10 columns) and the category tabs; it opens on the recent tab.
// A chosen emoji goes into the input at the cursor, and the focus goes back
// to the input. Emoji with skin tones offer them on a long press.
Rectangle {
    id: picker
    property var field: null             // the input (a TextArea)
    property color primaryColor: "#4BAE50"
    property string language: ""         // the search words' language; empty: the interface language
    property bool searching: false

    objectName: "emojiView"
    implicitHeight: 256
    color: "#FAFAFA"

    function insert(emoji) {
        if (field) {
            const at = field.cursorPosition
            field.insert(at, emoji)
            field.cursorPosition = at + emoji.length
            field.forceActiveFocus()
        }
        emojiModel.addRecent(emoji)
    }
    function backspace() {
        if (!field || field.cursorPosition <= 0) return
        const at = field.cursorPosition
        // One character as the reader sees it: an emoji with its variation selector or skin tone goes whole.
        field.remove(emojiModel.graphemeStartBefore(field.text, at), at)
    }

    EmojiModel {
        id: emojiModel
        language: picker.language
        query: picker.searching ? search.text : ""
    }

    // The action bar: the round search button, or the search field.
    Item {
        id: actionBar
        width: parent.width
        height: 40
        RoundButton {
            objectName: "emojiSearchButton"
            visible: !picker.searching
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            flat: true
            contentItem: Item {
                Shape {
                    anchors.centerIn: parent
                    width: 20; height: 20
                    ShapePath {
                        strokeColor: picker.primaryColor; strokeWidth: 2; fillColor: "transparent"
                        PathSvg { path: "M8 2 A6 6 0 1 1 7.9 2 M12.5 12.5 L18 18" }
                    }
                }
            }
            onClicked: { picker.searching = true; search.forceActiveFocus() }
        }
        Rectangle {
            visible: picker.searching
            anchors.fill: parent
            anchors.margins: 4
            radius: 4
            color: "#EBEFF2"
            TextField {
                id: search
                objectName: "emojiSearchField"
                anchors.left: parent.left
                anchors.right: closeSearch.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                placeholderText: qsTr("Search")
                background: null
                font.pixelSize: 14
                // Without the style's underline its padding left the text in the top left corner.
                leftPadding: 12
                rightPadding: 4
                topPadding: 0
                bottomPadding: 0
                verticalAlignment: TextInput.AlignVCenter
            }
            ToolButton {
                id: closeSearch
                objectName: "emojiSearchClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "✕"
                font.pixelSize: 14
                palette.buttonText: Qt.rgba(0, 0, 0, 0.26)
                onClicked: { search.text = ""; picker.searching = false }
            }
        }
    }

    GridView {
        id: grid
        objectName: "emojiGrid"
        anchors.top: actionBar.bottom
        anchors.bottom: picker.searching ? parent.bottom : tabs.top
        width: parent.width
        clip: true
        cellWidth: Math.floor(width / 10)
        cellHeight: Math.max(32, cellWidth * 0.8)
        model: emojiModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            required property string emoji
            required property var tones
            required property bool hasSkinTone
            width: grid.cellWidth
            height: grid.cellHeight
            objectName: "emoji_" + emoji
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: parent.emoji
                font.pixelSize: 24
                font.family: "Noto Color Emoji"
            }
            TapHandler {
                onTapped: picker.insert(parent.emoji)
                onLongPressed: if (parent.hasSkinTone) { tonePopup.tones = parent.tones; tonePopup.base = parent.emoji; tonePopup.open() }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "noRecents"
            visible: grid.count === 0 && emojiModel.category === "recent" && !picker.searching
            anchors.centerIn: parent
            text: qsTr("No Recents")
            font.pixelSize: 20
            color: Qt.rgba(0, 0, 0, 0.26)
        }
    }

    Popup {
        id: tonePopup
        property var tones: []
        property string base: ""
        objectName: "skinTonePopup"
        x: (picker.width - width) / 2
        y: actionBar.height
        padding: 4
        background: Rectangle { color: "white"; radius: 6; border.color: "#DDDDDD" }
        contentItem: Row {
            spacing: 2
            Repeater {
                model: [tonePopup.base].concat(tonePopup.tones)
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    text: modelData
                    font.pixelSize: 24
                    font.family: "Noto Color Emoji"
                    TapHandler { onTapped: { picker.insert(parent.modelData); tonePopup.close() } }
                }
            }
        }
    }

    // The category tabs, with the backspace at their end.
    Row {
        id: tabs
        visible: !picker.searching
        anchors.bottom: parent.bottom
        width: parent.width
        height: 46
        readonly property var icons: ({
            recent: "M12 3 A9 9 0 1 1 11.9 3 M12 7 V12 L15 14",
            smileys: "M12 3 A9 9 0 1 1 11.9 3 M8 14 Q12 18 16 14 M9 9 V10 M15 9 V10",
            animals: "M7 15 A5 4 0 1 0 17 15 A5 4 0 1 0 7 15 M6 8 A1.5 2 0 1 0 6.1 8 M10 5 A1.5 2 0 1 0 10.1 5 M14 5 A1.5 2 0 1 0 14.1 5 M18 8 A1.5 2 0 1 0 18.1 8",
            foods: "M4 10 H20 Q20 4 12 4 Q4 4 4 10 M4 13 H20 M5 16 H19 Q19 19 12 19 Q5 19 5 16",
            activities: "M13 4 A1.5 1.5 0 1 1 12.9 4 M9 20 L12 14 L15 16 L17 21 M12 14 L11 9 L15 11 L18 10 M11 9 L7 11",
            travel: "M3 20 H21 M5 20 V9 H10 V20 M10 20 V5 H16 V20 M16 20 V12 H20 V20",
            objects: "M9 18 H15 M10 21 H14 M12 3 A6 6 0 0 1 15 14 V16 H9 V14 A6 6 0 0 1 12 3",
            symbols: "M5 5 H11 V11 H5 Z M13 5 L19 11 M19 5 L13 11 M8 13 V19 M5 16 H11 M16 13 A3 3 0 1 1 15.9 13"
        })
        Repeater {
            model: emojiModel.categories
            delegate: Item {
                id: tab
                required property string modelData
                required property int index
                readonly property bool selected: emojiModel.category === modelData
                objectName: "emojiTab_" + modelData
                width: tabs.width / 9
                height: tabs.height
                Shape {
                    anchors.centerIn: parent
                    width: 24; height: 24
                    ShapePath {
                        strokeColor: tab.selected ? picker.primaryColor : "grey"
                        strokeWidth: 1.8
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathSvg { path: tabs.icons[tab.modelData] }
                    }
                }
                Rectangle {
                    visible: tab.selected
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    color: picker.primaryColor
                }
                TapHandler { onTapped: { emojiModel.category = tab.modelData; grid.positionViewAtBeginning() } }
            }
        }
        Item {
            objectName: "emojiBackspace"
            width: tabs.width / 9
            height: tabs.height
            Shape {
                anchors.centerIn: parent
                width: 24; height: 24
                ShapePath {
                    strokeColor: "#2196F3"; strokeWidth: 1.8; fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    PathSvg { path: "M8 5 H21 V19 H8 L2 12 Z M11 9 L17 15 M17 9 L11 15" }
                }
            }
            TapHandler { onTapped: picker.backspace() }
        }
    }
}
