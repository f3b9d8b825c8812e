import QtQuick
import QtQuick.Shapes

// A bubble's fill with a radius of its own at each corner (a rectangle has
// one radius for all four); a square corner has radius 0.
Shape {
    id: bubble
    property color color: "#F5F5F5"
    property real topLeft: 18
    property real topRight: 18
    property real bottomLeft: 18
    property real bottomRight: 18

    readonly property real rTL: Math.min(topLeft, width / 2, height / 2)
    readonly property real rTR: Math.min(topRight, width / 2, height / 2)
    readonly property real rBL: Math.min(bottomLeft, width / 2, height / 2)
    readonly property real rBR: Math.min(bottomRight, width / 2, height / 2)

    ShapePath {
        strokeWidth: -1
        fillColor: bubble.color
        startX: bubble.rTL; startY: 0
        PathLine { x: bubble.width - bubble.rTR; y: 0 }
        PathArc { x: bubble.width; y: bubble.rTR; radiusX: bubble.rTR; radiusY: bubble.rTR }
        PathLine { x: bubble.width; y: bubble.height - bubble.rBR }
        PathArc { x: bubble.width - bubble.rBR; y: bubble.height; radiusX: bubble.rBR; radiusY: bubble.rBR }
        PathLine { x: bubble.rBL; y: bubble.height }
        PathArc { x: 0; y: bubble.height - bubble.rBL; radiusX: bubble.rBL; radiusY: bubble.rBL }
        PathLine { x: 0; y: bubble.rTL }
        PathArc { x: bubble.rTL; y: 0; radiusX: bubble.rTL; radiusY: bubble.rTL }
    }
}
