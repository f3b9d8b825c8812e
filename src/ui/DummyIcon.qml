import QtQuick
import Voxline.Ui

// The default user picture, 20 × 20. No properties.
Image {
    width: 20
    height: 20
    source: "qrc:/assets/images/user/user_2.svg"
    sourceSize: Qt.size(20, 20)
}
