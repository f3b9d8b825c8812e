import QtQuick

// The author's name above a run of another author's messages.
Text {
    textFormat: Text.PlainText
    leftPadding: 10
    rightPadding: 10
    font.pixelSize: 10
    color: "grey"
}
