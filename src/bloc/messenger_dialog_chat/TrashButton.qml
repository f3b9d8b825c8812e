import QtQuick
import QtQuick.Controls
import Voxline.Ui

// Removes one selected file: a small white surface at 50 % with a
// delete-forever icon, black at 50 %, red at 50 % under the pointer.
AbstractButton {
    id: button
    hoverEnabled: true
    implicitWidth: 28
    implicitHeight: 28
    background: Rectangle { radius: 6; color: Qt.rgba(1, 1, 1, 0.5) }
    contentItem: Item {
        AppIcon {
            id: icon
            anchors.centerIn: parent
            source: "qrc:/assets/images/ui/delete_forever.svg"
            size: 20
            pictureWidth: 20
            fit: Image.PreserveAspectFit
            color: button.hovered ? Qt.rgba(1, 0, 0, 0.5) : Qt.rgba(0, 0, 0, 0.5)
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }
}
