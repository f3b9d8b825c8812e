import QtQuick

// The tile of a file (and of a processing or failed one): a bubble with the
// round icon, the underlined file name and the size and status line.
TextContainer {
    id: tile
    property var tileData: ({})
    readonly property color nameColor: own ? options.currentUserTextColor : "black"

    objectName: "fileTile"
    contentItem: Row {
        spacing: tile.tileData.kind === "error" ? 5 : 8
        MediaIcon {
            codePoint: tile.tileData.icon
            iconColor: tile.tileData.iconColor
            background: tile.tileData.iconBackground
            ring: tile.tileData.ring
            progress: tile.tileData.progress
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(Math.max(name.implicitWidth, status.visible ? status.implicitWidth : 0),
                            tile.maxWidth - 2 * tile.pad - 48)
            Text {
                textFormat: Text.PlainText
                id: name
                objectName: "fileName"
                width: Math.min(implicitWidth, parent.width)
                text: tile.tileData.fileName
                font.underline: true
                font.pixelSize: 14
                color: tile.nameColor
                elide: Text.ElideMiddle
                property bool elides: true
            }
            Row {
                id: status
                visible: tile.tileData.sizeText !== undefined && tile.tileData.sizeText !== null
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    objectName: "fileSize"
                    text: tile.tileData.sizeText || ""
                    font.pixelSize: 12
                    color: Qt.rgba(tile.nameColor.r, tile.nameColor.g, tile.nameColor.b, 200 / 255)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "fileStatus"
                    text: tile.tileData.statusText || ""
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    property bool elides: true
                    color: Qt.rgba(tile.nameColor.r, tile.nameColor.g, tile.nameColor.b, 200 / 255)
                }
            }
        }
    }
}
