import QtQuick
import Voxline.Ui

// One notice bar of the main window: it fades in within 100 ms while `shown`
// and out over 2 s when its condition ends, and takes no room once gone.
Item {
    id: notice
    property bool shown: false
    default property alias content: holder.data
    width: parent ? parent.width : 0
    height: opacity > 0 && holder.children.length > 0 ? holder.children[0].height : 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: notice.shown ? 100 : 2000 } }
    Item {
        id: holder
        width: notice.width
    }
}
