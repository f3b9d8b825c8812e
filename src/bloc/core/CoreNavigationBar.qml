import QtQuick
import QtQuick.Controls
import Voxline.Ui
import "CoreNavigationMenu.js" as Menu

// The bottom navigation: five pictures without labels, each with its
// tooltip and, for a count above 0, a red badge with the count in full. A
// tap asks the main window for that page (the current one too).
Rectangle {
    id: bar
    objectName: "coreNavigationBar"
    required property var corePage
    readonly property int currentIndex: corePage.coreState.navigationIndex
    readonly property var counts: corePage.coreState.navigationMenuNotifyValues
    implicitHeight: 56
    height: 56
    color: "white"

    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Styles.divider }

    Row {
        anchors.fill: parent
        Repeater {
            model: Menu.items
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                readonly property int count: Menu.countOf(bar.counts, modelData.navigationIndex)
                readonly property bool selected: bar.currentIndex === modelData.navigationIndex
                objectName: "navigationItem_" + modelData.navigationIndex
                width: bar.width / Menu.items.length
                height: bar.height
                padding: 0
                ToolTip.visible: hovered
                ToolTip.delay: 600
                // keys: the entries' tooltips, QT_TR_NOOP in CoreNavigationMenu.js
                ToolTip.text: qsTr(modelData.tooltip)
                Accessible.name: qsTr(modelData.tooltip)
                background: Rectangle { color: entry.down ? "#0F000000" : "white" }
                onClicked: bar.corePage.navigate(modelData.navigationIndex)
                contentItem: Item {
                    Image {
                        id: picture
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        sourceSize: Qt.size(28, 28)
                        source: entry.selected ? entry.modelData.activeIcon : entry.modelData.icon
                    }
                    Rectangle {
                        objectName: "navigationBadge_" + entry.modelData.navigationIndex
                        visible: entry.count > 0
                        x: picture.x + picture.width - width / 2
                        y: picture.y + picture.height - height / 2 - 4
                        width: Math.max(10, badgeText.implicitWidth + 8)
                        height: Math.max(10, badgeText.implicitHeight + 8)
                        radius: height / 2
                        color: "#B3261E"
                        Text {
                            textFormat: Text.PlainText
                            id: badgeText
                            objectName: "navigationBadgeText"
                            anchors.centerIn: parent
                            text: String(entry.count)
                            color: "white"
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }
}
