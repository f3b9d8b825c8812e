import QtQuick

// The date above the first message of a day (or hour).
Text {
    objectName: "dateSeparator"
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    topPadding: 5
    bottomPadding: 5
    color: "grey"
    font.pixelSize: 12
}
