import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A round call button of the bars: white, with a phone or end-call icon in
// `iconColor` at size 25, `Styles.sizeCallingBtn` across.
RoundButton {
    id: button
    property string glyph: "call"
    property color iconColor: "#4BAE50"
    implicitWidth: Styles.sizeCallingBtn
    implicitHeight: Styles.sizeCallingBtn
    padding: 0
    flat: false
    background: Rectangle {
        radius: width / 2
        color: button.down ? "#EEEEEE" : "white"
    }
    contentItem: Text {
        text: button.glyph
        font.family: "Material Icons"
        font.pixelSize: 25
        color: button.iconColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
