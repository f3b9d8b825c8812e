import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The search field of the lists: a row 56 high holding a pill-shaped filled
// field 260 wide (narrower when the row is), the hint "Search" and a search
// icon, at most 50 characters.
// Properties: text (the caller's text: the `controller`), input (the TextField).
// Signal: edited(text) on every change (the `onChanged` callback).
Item {
    id: root
    property alias text: input.text
    property alias input: input
    signal edited(string text)
    implicitWidth: 260
    implicitHeight: 56

    Rectangle {
        id: pill
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(260, root.width)
        height: 40
        radius: 50
        color: "#0F4C6868"
        AppIcon {
            id: icon
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            source: "qrc:/assets/images/ui/search.svg"
            size: 20
            pictureWidth: 20
            color: "#BF000000"
        }
        TextField {
            id: input
            objectName: root.objectName !== "" ? root.objectName + "Input" : ""
            anchors { left: icon.right; leftMargin: 8; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            background: null
            leftPadding: 0
            rightPadding: 0
            topPadding: 4
            bottomPadding: 4
            maximumLength: 50
            font.pixelSize: Styles.fontSizeMedium
            font.letterSpacing: 0.44
            color: "#BF000000"
            selectByMouse: true
            onTextEdited: root.edited(text)
        }
        Text {
            textFormat: Text.PlainText
            anchors { left: input.left; right: input.right; verticalCenter: input.verticalCenter }
            visible: input.text === "" && input.preeditText === ""
            text: qsTr("Search")
            font: input.font
            color: "#80000000"
            elide: Text.ElideRight
        }
    }
}
