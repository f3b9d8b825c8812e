import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// The tooltip of every screen. What it shows is often data (a name, a link,
// a value from the service), so it is plain text, never markup; cut to
// Helpers.tooltipText's length and wrapped within 360 pixels, so no value
// fills the window; a direction mark in it stays inside it. The popup is made
// only while it shows: a list row pays for an empty item, not for a popup.
// Use as a child of the item it describes:
//   PlainToolTip { visible: hover.hovered; text: record.name }
// It never takes a press or a release: what it covers (a button next to the
// row it describes) gets the click, also while it shows or fades out.
// Properties: visible (whether it shows), text, delay (ms before it shows).
Item {
    id: host
    property string text
    property int delay: 0
    readonly property int maximumWidth: 360
    width: 0
    height: 0

    // The popup's containment mask: no point is inside it, so the overlay lets every press through.
    Item { id: noPoint; width: 0; height: 0; visible: false }

    Loader {
        active: host.visible && host.text !== ""
        sourceComponent: ToolTip {
            id: tip
            parent: host.parent
            visible: true
            delay: host.delay
            text: host.text
            // The background's parent is the popup's own item, which the overlay hit-tests.
            Component.onCompleted: if (background && background.parent) background.parent.containmentMask = noPoint
            // The text's own width, up to the bound (the style centres the tip by it).
            implicitWidth: Math.min(host.maximumWidth, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                                implicitContentWidth + leftPadding + rightPadding))
            contentItem: Text {
                objectName: "plainToolTipText"
                textFormat: Text.PlainText
                text: Helpers.tooltipText(tip.text)
                font: tip.font
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
                color: tip.Material.foreground
            }
        }
    }
}
