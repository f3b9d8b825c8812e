import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui
import "CoreStatus.js" as CoreStatus

// The user's avatar, 40 × 40: connected, a ring in the status colour and the
// small status badge at its bottom end; not connected, a thin orange spinner
// around the picture and no badge.
Item {
    id: avatar
    property string appStatus: "online"
    property bool isConnected: false
    width: 40
    height: 40

    Rectangle {
        objectName: "avatarRing"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        visible: avatar.isConnected
        border.width: 2
        border.color: CoreStatus.color(avatar.appStatus)
    }
    BusyIndicator {
        objectName: "avatarSpinner"
        anchors.fill: parent
        padding: 0
        visible: !avatar.isConnected
        running: visible
        Material.accent: "#F2934A"
    }
    DummyIcon { anchors.centerIn: parent }
    CoreStatusIcon {
        objectName: "avatarBadge"
        visible: avatar.isConnected
        isSmall: true
        status: avatar.appStatus
        // At the bottom end of the picture; the wider badges stand out past the ring.
        x: avatar.width - width + (status === "online" ? 2 : 10)
        y: avatar.height - height + 2
    }
}
