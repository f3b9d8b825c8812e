import QtQuick
import QtQuick.Controls

// The round icon of a file tile, with a progress ring over it while the
// file moves (indeterminate when the progress is unknown, below 0).
Item {
    id: mi
    property int codePoint: 59409
    property color iconColor: "black"
    property color background: "white"
    property bool ring: false
    property real progress: -1

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: mi.background
    }
    ZvxIcon {
        objectName: "mediaIcon" + mi.codePoint
        anchors.centerIn: parent
        size: 20
        codePoint: mi.codePoint
        color: mi.iconColor
    }
    ProgressRing {
        objectName: "progressRing"
        visible: mi.ring
        anchors.fill: parent
        progress: mi.progress
        color: mi.iconColor
    }
}
