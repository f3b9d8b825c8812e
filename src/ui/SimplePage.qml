import QtQuick
import QtQuick.Controls
import Voxline.Ui

// A white page with a white top bar: the translated `title` in "Open Sans" 20
// and, when `returnButtonHandler` is given, a back button that calls it. The
// body (the default property: `child`) gets the text style "Open Sans" 16 in
// black at 75 %.
// Properties: title (translation key), titleIsKey (false: the title is a name,
// shown as written), returnButtonHandler (function or null), child (default:
// the body's items), actions (items at the bar's right end).
Page {
    id: page
    property var returnButtonHandler: null
    property bool titleIsKey: true
    default property alias child: body.data
    property alias actions: actionsRow.data
    readonly property color textColor: "#BF000000"

    font.family: "Open Sans"
    font.pixelSize: 16
    palette.windowText: textColor
    palette.text: textColor
    background: Rectangle { color: "white" }

    header: ToolBar {
        objectName: "simplePageBar"
        background: Rectangle { color: "white" }
        // A long title in a narrow window takes a second line; the bar grows with it.
        implicitHeight: Math.max(56, pageTitle.implicitHeight + 12)
        ToolButton {
            id: back
            objectName: "backButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: typeof page.returnButtonHandler === "function"
            icon.source: "qrc:/assets/images/ui/arrow_back.svg"
            icon.color: page.textColor
            onClicked: page.returnButtonHandler()
        }
        Row {
            id: actionsRow
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        }
        Text {
            textFormat: Text.PlainText
            id: pageTitle
            objectName: "simplePageTitle"
            // Which page this is stays readable: a title wraps to two lines; only
            // a name shown as the title (not a key) may be cut after them.
            readonly property bool elides: !page.titleIsKey
            anchors { left: back.visible ? back.right : parent.left; leftMargin: back.visible ? 8 : 16
                      right: actionsRow.left; rightMargin: actionsRow.width > 0 ? 4 : 12; verticalCenter: parent.verticalCenter }
            text: page.titleIsKey ? qsTr(page.title) : page.title
            font.family: "Open Sans"
            font.pixelSize: 20
            color: page.textColor
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
