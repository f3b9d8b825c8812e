import QtQuick
import QtQuick.Shapes

// A circular progress ring: an arc of the progress (0..1), or a turning
// quarter arc while the progress is unknown (below 0).
Item {
    id: ring
    property real progress: -1
    property color color: "#4BAE50"
    property real lineWidth: 3
    readonly property bool indeterminate: progress < 0

    implicitWidth: 30
    implicitHeight: 30

    Shape {
        id: arc
        anchors.fill: parent
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.width / 2 - ring.lineWidth
                radiusY: ring.height / 2 - ring.lineWidth
                startAngle: -90
                sweepAngle: ring.indeterminate ? 90 : 360 * Math.max(0, Math.min(1, ring.progress))
            }
        }
        RotationAnimator on rotation {
            running: ring.indeterminate && ring.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
