import QtQuick

// The input's label in SMS mode: "Write message" while empty, else the text
// count, "/", the SMS count and " SMS", red with "6 SMS max." past the limit.
Item {
    id: label
    property int textCount: 0
    property int smsCount: 0
    property bool limitExceeded: false

    objectName: "smsInputLabel"
    implicitHeight: textCount <= 0 ? hint.implicitHeight : row.implicitHeight
    implicitWidth: parent ? parent.width : 200

    Text {
        textFormat: Text.PlainText
        id: hint
        objectName: "smsLabelHint"
        visible: label.textCount <= 0
        text: qsTr("Write message")
        font.pixelSize: 15
        color: "grey"
    }
    Row {
        id: row
        visible: label.textCount > 0
        width: label.width
        spacing: 3
        Text {
            textFormat: Text.PlainText
            id: counts
            objectName: "smsLabelCounts"
            text: label.textCount + "/" + label.smsCount + " SMS"
            font.pixelSize: 12
            color: label.limitExceeded ? "red" : "grey"
        }
        Item {
            visible: label.limitExceeded
            height: 1
            width: Math.max(0, label.width - counts.implicitWidth - errorIcon.width - maxText.implicitWidth - 3 * row.spacing)
        }
        Item {
            id: errorIcon
            visible: label.limitExceeded
            width: 18
            height: 18
            Rectangle { anchors.fill: parent; radius: 9; color: "red" }
            Text { anchors.centerIn: parent; text: "!"; color: "white"; font.pixelSize: 13; font.bold: true }
        }
        Text {
            textFormat: Text.PlainText
            id: maxText
            objectName: "smsLabelMax"
            visible: label.limitExceeded
            text: "6 SMS max."  // shown as written in every language
            font.pixelSize: 12
            color: "red"
        }
    }
}
