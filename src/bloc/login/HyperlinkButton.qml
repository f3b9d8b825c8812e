import QtQuick
import QtQuick.Controls

// A one-line link: underlined unless hovered, the address as its tooltip.
Label {
    id: root
    property string url
    signal activated()
    elide: Text.ElideRight
    color: "#4BAE50"
    font.underline: !hover.containsMouse
    ToolTip.visible: hover.containsMouse && url !== ""
    ToolTip.text: url
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
