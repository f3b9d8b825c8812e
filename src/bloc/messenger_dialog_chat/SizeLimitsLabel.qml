import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.I18n
import Voxline.Ui

// The note that the channel limits file sizes; "Learn more" shows the limits
// for ten seconds. Properties: model (the dialog's: channel and limits).
Rectangle {
    id: root
    property var model: null
    color: "#FFF5D7"
    radius: 4
    implicitHeight: row.implicitHeight + 12

    // The limits, line by line: [label, limit]; video only where the channel has its own.
    readonly property var limits: {
        if (!model) return []
        const out = [[qsTr("Images"), model.imageSizeLimit]]
        if (model.showsVideoLimit) out.push([qsTr("Video"), model.videoSizeLimit])
        out.push([qsTr("Other files"), model.fileSizeLimit])
        return out
    }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 6; bottomMargin: 6 }
        spacing: 8
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: qsTr("File size limits apply")
            color: Qt.rgba(0, 0, 0, 0.75)
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: Styles.mediumFontSize
        }
        Text {
            textFormat: Text.PlainText
            objectName: "mediaLimitsLearnMore"
            Layout.maximumWidth: root.width / 3
            text: qsTr("Learn more")
            color: "#59B75C"
            font.underline: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Styles.mediumFontSize
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tip.open() }
        }
    }

    Popup {
        id: tip
        objectName: "mediaLimitsTip"
        y: -height - 6
        x: Math.max(0, root.width - width)
        width: Math.min(280, root.width)
        padding: 10
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        background: Rectangle { color: "#3B3B3B"; radius: 6 }
        onOpened: hide.restart()
        Timer { id: hide; interval: 10000; onTriggered: tip.close() }
        // A column, not a layout: the rows are made anew at a language switch
        // while the note is closed (out of the window, so a layout never
        // drops them), and a layout resized then reached the deleted rows.
        contentItem: Column {
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "mediaLimitsTitle"
                width: parent.width
                text: root.model ? I18n.format(qsTr("Messenger File limits"), { "title": root.model.channelTitle }) + ":" : ""
                color: "white"
                font.bold: true
                lineHeight: 1.7
                wrapMode: Text.Wrap
                font.pixelSize: Styles.mediumFontSize
            }
            Repeater {
                model: root.limits
                delegate: Row {
                    objectName: "mediaLimit_" + index
                    required property var modelData
                    required property int index
                    Text {
                        textFormat: Text.PlainText
                        text: modelData[0] + " - " + qsTr("up to") + " "
                        color: "white"
                        lineHeight: 1.7
                        font.pixelSize: Styles.mediumFontSize
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData[1]
                        color: "white"
                        font.bold: true
                        lineHeight: 1.7
                        font.pixelSize: Styles.mediumFontSize
                    }
                }
            }
        }
    }
}
