import QtQuick

// The date above the first message of a day (or hour).
Text {
    textFormat: Text.PlainText
    objectName: "dateSeparator"
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    topPadding: 5
    bottomPadding: 5
    color: "grey"
    font.pixelSize: 12
}
