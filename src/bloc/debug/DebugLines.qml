import QtQuick
import QtQuick.Controls
import Voxline.Ui

// Lines of "key: value", selectable, each followed by a divider except the
// last; an empty entry is one more divider.
ListView {
    id: list
    property var lines: []
    clip: true
    model: lines
    ScrollBar.vertical: ScrollBar {}
    delegate: Column {
        id: row
        required property string modelData
        required property int index
        width: ListView.view.width
        TextEdit {
            textFormat: TextEdit.PlainText
            visible: row.modelData !== ""
            width: parent.width
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            height: visible ? Math.max(36, implicitHeight) : 0
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.pixelSize: Styles.fontSizeMedium
            text: row.modelData
        }
        Rectangle {
            visible: row.index < list.count - 1
            width: parent.width
            height: 1
            color: Styles.divider
        }
    }
}
