import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// A rounded raised button (corner radius 30, at least `width` × 48). Its text
// is shown as written, never upper-cased.
// Properties: text, textColor, backgroundColor, disabledBackgroundColor,
// disabledTextColor, isEnabled (true), fontSize (16), fontWeight (500);
// width and height as any item (160 × 48 by default).
// Signal: clicked() — a press of an enabled button (the `onPressed` callback).
// Presets: PrimaryButton, SecondaryButton, CancelButton, WarningButton.
Button {
    id: root
    property color textColor: "white"
    property color backgroundColor: Styles.green
    property color disabledBackgroundColor: Styles.grey
    property color disabledTextColor: "white"
    property bool isEnabled: true
    property real fontSize: 16
    property int fontWeight: Font.Medium

    enabled: isEnabled
    implicitWidth: Math.max(160, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    topInset: 0
    bottomInset: 0
    leftPadding: 16
    rightPadding: 16
    font.capitalization: Font.MixedCase
    Material.elevation: enabled ? 1 : 0

    contentItem: Text {
        textFormat: Text.PlainText
        objectName: root.objectName !== "" ? root.objectName + "Text" : ""
        text: root.text
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
        font.letterSpacing: 0.25
        font.capitalization: Font.MixedCase
        // Disabled: white on grey whatever the preset.
        color: root.enabled ? root.textColor : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Item {
        implicitWidth: 160
        implicitHeight: 48
        Rectangle {
            // Elevation 1: a soft edge under the enabled button.
            anchors { fill: parent; topMargin: 1 }
            radius: 30
            color: "#33000000"
            visible: root.enabled
        }
        Rectangle {
            anchors { fill: parent; bottomMargin: root.enabled ? 1 : 0 }
            radius: 30
            color: root.enabled ? root.backgroundColor : root.disabledBackgroundColor
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "white"
                opacity: root.down ? 0.2 : root.hovered ? 0.08 : 0
            }
        }
    }
}
