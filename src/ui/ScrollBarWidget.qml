import QtQuick
import QtQuick.Controls
import Voxline.Ui

// `child` (the default property) in a vertical scroll view with a scroll bar.
// Properties: child (default), controller (the Flickable, read only).
Flickable {
    id: root
    default property alias child: holder.data
    readonly property alias controller: root
    contentWidth: width
    contentHeight: holder.childrenRect.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }
}
