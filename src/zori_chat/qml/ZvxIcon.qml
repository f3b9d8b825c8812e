import QtQuick
import QtQuick.Shapes

// One glyph of the application's icon set, chosen by its code point (the
// numbers the chat panel names its icons by), drawn as our own paths.
Item {
    id: icon
    property int codePoint: 59409
    property color color: "black"
    property real size: 20

    implicitWidth: size
    implicitHeight: size

    readonly property var paths: ({
        59392: "M16.5 6.5 L9 14 A2 2 0 0 0 11.8 16.8 L19 9.6 A4 4 0 0 0 13.4 4 L5.6 11.8 A6 6 0 0 0 14.1 20.3 L20 14.4",
        59393: "M9 18 A3 3 0 1 1 9 17.9 M12 18 V4 L19 6 V9 L12 7",
        59394: "M12 3 V15 M7 10 L12 15 L17 10 M5 20 H19",
        59397: "M3 5 H21 V19 H3 Z M3 16 L9 10 L14 15 L17 12 L21 16 M16 8.5 A1.5 1.5 0 1 1 15.9 8.5",
        59398: "M3 20 L21 12 L3 4 L5 12 Z M5 12 H13",
        59399: "M3 7 H15 V17 H3 Z M15 10 L21 7 V17 L15 14",
        59400: "M3 4 H17 V18 H3 Z M3 14 L8 9 L12 13 L14 11 L17 14 M20 7 V21 H6",
        59402: "M8 20 V5 M4 9 L8 5 L12 9 M16 4 V19 M12 15 L16 19 L20 15",
        59403: "M5 12 A1.5 1.5 0 1 1 5 11.9 M12 12 A1.5 1.5 0 1 1 12 11.9 M19 12 A1.5 1.5 0 1 1 19 11.9",
        59404: "M12 3 L22 20 H2 Z M12 9 V14 M12 16.5 V17.5",
        59406: "M5 3 H19 V21 H5 Z M8 8 H16 M8 12 H16 M8 16 H13",
        59408: "M3 6 A1 1 0 0 1 4 5 H9 L11 7 H20 A1 1 0 0 1 21 8 V18 A1 1 0 0 1 20 19 H4 A1 1 0 0 1 3 18 Z",
        59409: "M6 3 H14 L19 8 V21 H6 Z M14 3 V8 H19"
    })

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.codePoint] || icon.paths[59409] }
        }
    }
}
