import QtQuick
import Voxline.Ui

// A row button of the action rows: a picture over a small centred label
// ("\n" breaks the label). Disabled when it has no action.
// Properties: icon (url), iconColor, label (shown as given), action
// (function or null).
Item {
    id: root
    property url icon
    property color iconColor: "#99000000"
    property string label
    property var action: null
    readonly property bool isEnabled: typeof action === "function"
    implicitWidth: 72
    implicitHeight: 80
    opacity: isEnabled ? 1 : 0.6

    Column {
        anchors { top: parent.top; topMargin: 10; horizontalCenter: parent.horizontalCenter }
        width: root.width
        spacing: 4
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.icon
            size: 28
            pictureWidth: 28
            fit: Image.PreserveAspectFit
            color: root.iconColor
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: root.label
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Styles.fontSizeSmall
            color: "#99000000"
        }
    }
    TapHandler {
        enabled: root.isEnabled
        onTapped: root.action()
    }
    HoverHandler { enabled: root.isEnabled; cursorShape: Qt.PointingHandCursor }
}
