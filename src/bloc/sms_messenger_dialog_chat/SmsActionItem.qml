import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// One entry of the SMS chat's actions menu: its popup-menu icon, a gap of 20
// and the title in the medium font, 48 high (a title too long for the menu's
// width takes a second line); an entry that is not shown takes no room. Properties: value, title (translated), iconName, shown.
MenuItem {
    id: item
    property int value
    property string title
    property string iconName
    property bool shown: true
    visible: shown
    // The height comes from the title's measured width, not from the label's
    // implicit height: reading that from this binding lets the label lay itself
    // out again mid-evaluation, which Qt reports as a binding loop.
    readonly property bool twoLines: titleMetrics.advanceWidth > availableWidth - 44
    height: shown ? Math.max(48, (twoLines ? 2 : 1) * Math.ceil(lineMetrics.height) + 16) : 0
    TextMetrics {
        id: titleMetrics
        font: lineMetrics.font
        text: item.title
    }
    FontMetrics {
        id: lineMetrics
        font.pixelSize: Styles.fontSizeMedium
    }
    contentItem: RowLayout {
        spacing: 20
        Image {
            source: AppIcons.popupMenuIcon(item.iconName)
            sourceSize: Qt.size(24, 24)
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            opacity: item.enabled ? 1 : 0.4
        }
        Text {
            id: label
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: item.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Styles.fontSizeMedium
            color: item.enabled ? Styles.dark : "#9E9E9E"
        }
    }
}
