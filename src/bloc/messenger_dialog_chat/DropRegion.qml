import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// Files dragged from the desktop onto the chat or the media popup. A drag
// that carries file addresses, a PNG, JPEG or GIF picture or a text is
// offered a copy, and an overlay invites the drop; on the drop the addresses
// and the picture's bytes go to `filesDropped` (the bytes count when no
// address names a local file). What they hold is
// checked by the dialog's model and state machine, never here.
// Properties: active (takes drops), content (default: the child items).
// Signal: filesDropped(urls, imageBytes, imageFormat).
DropArea {
    id: region
    property bool active: true
    property bool dragging: false
    default property alias content: holder.data
    signal filesDropped(var urls, var imageBytes, string imageFormat)
    enabled: active

    readonly property var imageFormats: [["image/png", "png"], ["image/jpeg", "jpeg"], ["image/gif", "gif"]]
    function offered(drag) {
        if (drag.hasUrls || drag.hasText) return true
        for (const f of region.imageFormats) if (drag.formats.indexOf(f[0]) >= 0) return true
        return false
    }
    onEntered: (drag) => {
        // Only an offered drag shows the overlay: a refused one never gets its exit.
        if (region.offered(drag) && (drag.supportedActions & Qt.CopyAction)) {
            region.dragging = true
            drag.action = Qt.CopyAction
            drag.accept(Qt.CopyAction)
        } else {
            region.dragging = false
            drag.accepted = false
        }
    }
    onExited: region.dragging = false
    onDropped: (drop) => {
        region.dragging = false
        if (!(drop.supportedActions & Qt.CopyAction)) return
        drop.accept(Qt.CopyAction)
        // A browser drags a picture as its web address and, from some, its
        // bytes too: both go on, and the bytes count when no address is a local file.
        const urls = drop.hasUrls ? drop.urls : []
        for (const f of region.imageFormats) {
            if (drop.formats.indexOf(f[0]) < 0) continue
            region.filesDropped(urls, drop.getDataAsArrayBuffer(f[0]), f[1])
            return
        }
        // Plain text and anything else give no file.
        if (urls.length > 0) region.filesDropped(urls, new ArrayBuffer(0), "")
    }

    Item { id: holder; anchors.fill: parent }

    Rectangle {
        objectName: "dropOverlay"
        visible: region.dragging
        anchors { fill: parent; margins: 4 }
        radius: 8
        color: Qt.rgba(0x5F / 255, 0xC4 / 255, 0x64 / 255, 0.2)
        border { width: 2; color: "#5FC464" }
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 16
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/assets/images/ui/upload_file.svg"
                size: 80
                pictureWidth: 80
                fit: Image.PreserveAspectFit
                color: "#5FC464"
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: qsTr("Drop files here")
                font.bold: true
                font.pixelSize: 2 * Styles.extraLargeFontSize
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                color: "#5FC464"
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
