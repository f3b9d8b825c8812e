import QtQuick
import Qt5Compat.GraphicalEffects
import Qt.labs.lottieqt
import Voxline.ZoriChat

// The media of one message above its text: pictures as pictures (square
// cells when a message has several), everything else as a file tile; a
// failed media as an error tile, one the service still processes as a
// processing tile. A tap goes to the panel's mediaTapped.
Flow {
    id: container
    property var options
    property var medias: []
    property bool own: false
    property int row: -1
    // The message's time: a tile drawn as a text bubble shows it as a text does.
    property string timeText: ""
    property real screenWidth: 400
    property real screenHeight: 700

    readonly property real cell: screenWidth * 0.7 / 2 - 5
    readonly property int count: medias ? medias.length : 0

    objectName: "mediaContainer"
    spacing: 5
    layoutDirection: own ? Qt.RightToLeft : Qt.LeftToRight
    // The size the flow will have, known at once (a flow places its tiles
    // only at the next polish, and a list needs a delegate's height now). It
    // is set when a tile's size changes rather than bound to the tiles: a
    // binding over the children kept observers of tiles the repeater had
    // destroyed, and Qt 6.4 crashed on them when a picture finished downloading.
    width: 1
    height: 0
    function relayout() {
        container.width = Math.min(screenWidth * 0.7, implicitWidthOfTiles())
        container.height = heightOfTiles()
    }
    onScreenWidthChanged: relayout()
    onChildrenChanged: relayout()
    Component.onCompleted: relayout()

    function heightOfTiles() {
        let x = 0, rowHeight = 0, total = 0
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (!c.visible || c.width <= 0) continue
            if (x > 0 && x + c.width > width) { total += rowHeight + spacing; x = 0; rowHeight = 0 }
            x += c.width + spacing
            rowHeight = Math.max(rowHeight, c.height)
        }
        return total + rowHeight
    }

    function implicitWidthOfTiles() {
        let w = 0
        for (let i = 0; i < children.length; ++i)
            if (children[i].visible) w += children[i].width + (w > 0 ? spacing : 0)
        return Math.max(1, w)
    }

    // By count: a republished list of the same media (a status or progress
    // report) updates the tiles in place instead of making them anew, which
    // under the flow's size bindings crashed Qt 6.4 while pictures downloaded.
    Repeater {
        model: container.count
        delegate: Item {
            id: tile
            required property int index
            readonly property var t: container.medias[index] || ({})
            readonly property bool square: container.count > 1 && (t.kind === "image" || t.kind === "placeholder")

            objectName: "mediaTile_" + (failedPictureLatched ? (t.fetchLink ? "link" : "file") : t.kind)
            width: Math.min(container.screenWidth * 0.7, content.width)
            height: Math.min(container.screenHeight * 0.5, content.height) + 5
            onWidthChanged: container.relayout()
            onHeightChanged: container.relayout()
            onVisibleChanged: container.relayout()

            Item {
                id: content
                y: 5
                width: picture.active ? picture.width : fileLoader.width
                height: picture.active ? picture.height : fileLoader.height
                layer.enabled: picture.active
                layer.effect: OpacityMask {
                    maskSource: Rectangle { width: content.width; height: content.height; radius: 8 }
                }

                Loader {
                    id: picture
                    active: (tile.t.kind === "image" || tile.t.kind === "placeholder" || tile.t.kind === "lottie")
                            && !tile.failedPictureLatched
                    sourceComponent: tile.t.kind === "placeholder" ? placeholder : (tile.t.kind === "lottie" ? sticker : image)
                }
                Loader {
                    id: fileLoader
                    active: !picture.active
                    sourceComponent: tile.t.kind === "link" || (tile.t.fetchLink && tile.failedPictureLatched) ? linkTile : fileTile
                }
                // The tint: every tile that is moving (sent or downloaded) is dimmed.
                Rectangle {
                    objectName: tile.t.dimmed ? "tileDimmed" : ""
                    anchors.fill: parent
                    visible: picture.active || tile.t.dimmed === true
                    radius: 8
                    color: Qt.rgba(1, 1, 1, tile.t.dimmed ? 0.54 : 0.10)
                }
                ProgressRing {
                    objectName: "pictureProgress"
                    visible: picture.active && tile.t.uploading
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    progress: tile.t.progress
                }
            }
            // A picture that does not load shows as a file (a GIF address as its link).
            property bool failedPictureLatched: false

            TapHandler {
                enabled: container.options && container.options.tapMediaEnabled
                onTapped: container.options.mediaTapped(container.row, tile.index)
            }

            Component {
                id: placeholder
                Rectangle {
                    objectName: "picturePlaceholder"
                    width: tile.square ? container.cell : 100
                    height: tile.square ? container.cell : 200
                    color: "#BDBDBD"
                }
            }
            Component {
                id: sticker
                Item {
                    // The sticker comes gzipped; the player reads it unpacked.
                    readonly property string unpacked: ChatTools.stickerSource(tile.t.source)
                    readonly property bool failed: unpacked === "" || animation.status === LottieAnimation.Error
                    onFailedChanged: if (failed) tile.failedPictureLatched = true
                    Component.onCompleted: if (failed) tile.failedPictureLatched = true
                    objectName: "sticker"
                    width: 160
                    height: 160
                    LottieAnimation {
                        id: animation
                        anchors.fill: parent
                        source: parent.unpacked
                        loops: LottieAnimation.Infinite
                        autoPlay: true
                    }
                }
            }
            Component {
                id: image
                Image {
                    objectName: "picture"
                    source: ChatTools.imageSource(tile.t.source)
                    asynchronous: true
                    cache: true
                    fillMode: tile.square ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                    // Decoded no larger than the largest it is shown (the natural size when smaller).
                    sourceSize.width: tile.square ? container.cell : 1024
                    readonly property real naturalWidth: sourceSize.width > 0 && status === Image.Ready ? implicitWidth : 150
                    readonly property real naturalHeight: status === Image.Ready && implicitWidth > 0 ? implicitHeight : 150
                    readonly property real fit: Math.min(1, container.screenWidth * 0.7 / Math.max(1, naturalWidth),
                                                         container.screenHeight * 0.5 / Math.max(1, naturalHeight))
                    width: tile.square ? container.cell : Math.max(1, naturalWidth * fit)
                    height: tile.square ? container.cell : Math.max(1, naturalHeight * fit)
                    horizontalAlignment: container.own ? Image.AlignRight : Image.AlignLeft
                    onStatusChanged: if (status === Image.Error) tile.failedPictureLatched = true
                    verticalAlignment: Image.AlignTop
                }
            }
            Component {
                id: fileTile
                MediaTextContainer {
                    options: container.options
                    own: container.own
                    maxWidth: container.screenWidth * 0.7
                    tileData: tile.t.kind === "file" || tile.t.kind === "error" || tile.t.kind === "processing" ? tile.t
                              : Object.assign({}, tile.t, { kind: "file", icon: 59397, iconColor: "black",
                                                            iconBackground: "white", ring: false })
                    width: implicitWidth
                    height: implicitHeight
                    // The caller's decoration decides by the message, as for its text.
                    decorationRow: ({ own: container.own, index: container.row })
                }
            }
            Component {
                id: linkTile
                TextContainer {
                    objectName: "gifLink"
                    options: container.options
                    own: container.own
                    maxWidth: container.screenWidth * 0.7
                    text: tile.t.fetchLink
                    timeText: container.timeText
                    width: implicitWidth
                    height: implicitHeight
                    decorationRow: ({ own: container.own, index: container.row })
                }
            }
        }
    }
}
