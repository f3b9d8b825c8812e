import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A one-line link cut with an ellipsis: underlined except while hovered,
// its address as tooltip; a tap opens `url` with the platform's handler.
// Properties: text, url, color (green), fontSize (14), fromData (false: an
// address of our own; true: an address that came with data, opened only
// through the safe opener, http and https); isHover (read only).
// Signal: activated() after the tap has asked to open the address.
Label {
    textFormat: Text.PlainText
    id: root
    property string url
    property real fontSize: 14
    property bool fromData: false
    readonly property bool isHover: hover.hovered
    signal activated()
    // Cut with an ellipsis by design (screen checks allow it).
    readonly property bool elides: true

    elide: Text.ElideRight
    maximumLineCount: 1
    color: Styles.green
    font.pixelSize: fontSize
    font.underline: !isHover
    PlainToolTip { visible: root.isHover && root.url !== ""; text: root.url }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler {
        onTapped: {
            if (root.fromData) AppLinks.openFromData(root.url)
            else AppLinks.open(root.url)
            root.activated()
        }
    }
}
