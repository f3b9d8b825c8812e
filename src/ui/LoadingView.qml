import QtQuick
import Voxline.Ui

// A green CircularIndicator centred in the space it is given. No properties.
Item {
    implicitWidth: 64
    implicitHeight: 64
    CircularIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
    }
}
