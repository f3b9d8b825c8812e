import QtQuick

// One selected picture in the media popup, at least `minimum` square: drawn
// from its file, or from its bytes when it exists only in memory; an SVG is
// drawn as a vector picture at the size it is shown.
// Properties: file (a selected-file record of the model), minimum (100).
Item {
    id: root
    property var file: null
    property real minimum: 100
    implicitWidth: Math.max(minimum, picture.implicitWidth)
    implicitHeight: Math.max(minimum, picture.implicitHeight)
    Rectangle { anchors.fill: parent; color: "#F2F2F2"; radius: 8 }
    Image {
        id: picture
        objectName: "mediaPreviewImage"
        anchors.fill: parent
        source: root.file ? root.file.source : ""
        sourceSize: root.file && root.file.svg ? Qt.size(root.width, root.height) : Qt.size(600, 600)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
    }
}
