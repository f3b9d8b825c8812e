import QtQuick
import QtQuick.Layouts
import Voxline.Ui

// Two equal columns, 5 apart, aligned at the top: the cells of `left` and of
// `right`, each in its map's order. A cell is a rounded box (radius 5) in the
// colour Styles.getVantixColor gives for its label, holding the translated
// label (small, weight 400) over the value (large, weight 600).
// Properties: leftCells, rightCells — the `left` and `right` maps: objects
// from label (translation key) to value (Item's own left and right are anchors).
RowLayout {
    id: root
    property var leftCells: ({})
    property var rightCells: ({})
    spacing: 5

    component Cells: ColumnLayout {
        id: cells
        property var map: ({})
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 5
        Repeater {
            model: Object.keys(cells.map || {})
            delegate: Rectangle {
                id: cell
                required property string modelData
                objectName: "cell_" + modelData
                Layout.fillWidth: true
                implicitHeight: cellColumn.implicitHeight + 10
                radius: 5
                color: Styles.getVantixColor(modelData)
                Column {
                    id: cellColumn
                    x: 8
                    y: 6
                    width: parent.width - 16
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: qsTr(cell.modelData)
                        font.family: "Roboto"
                        font.pixelSize: Styles.fontSizeSmall
                        font.weight: Font.Normal
                        font.letterSpacing: 0.44
                        color: "#D9000000"
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        bottomPadding: 10
                        // A value is data: on one line, isolated, cut with an ellipsis.
                        readonly property bool elides: true
                        text: Helpers.isolated(String(cells.map[cell.modelData]))
                        font.family: "Roboto"
                        font.pixelSize: Styles.fontSizeLarge
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.44
                        color: "#D9000000"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

    Cells { objectName: "leftColumn"; map: root.leftCells }
    Cells { objectName: "rightColumn"; map: root.rightCells }
}
