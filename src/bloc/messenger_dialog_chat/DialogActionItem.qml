import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// One entry of the dialog's actions menu: its popup-menu icon, a gap of 20
// and the title in the medium font, 48 high; an entry that is not shown takes
// no room. Properties: value, title (translated), iconName, shown.
MenuItem {
    id: item
    property int value
    property string title
    property string iconName
    property bool shown: true
    visible: shown
    height: shown ? 48 : 0
    contentItem: RowLayout {
        spacing: 20
        AppIcon {
            source: AppIcons.popupMenuIcon(item.iconName)
            size: 24
            pictureWidth: 24
            fit: Image.PreserveAspectFit
            color: Styles.dark
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            readonly property bool elides: true
            text: item.title
            elide: Text.ElideRight
            font.pixelSize: Styles.fontSizeMedium
            color: Styles.dark
        }
    }
}
