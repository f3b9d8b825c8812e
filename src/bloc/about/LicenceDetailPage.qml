import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui
import Voxline.About

// One package's licence text in a scrolling card, under the package's name.
SimplePage {
    id: page
    objectName: "LicenceDetailPage"
    property var context: null
    property string licenceText
    titleIsKey: false  // the package's name
    returnButtonHandler: function() { if (page.context && page.context.navigator) page.context.navigator.pop() }

    Pane {
        anchors.fill: parent
        anchors.margins: 8
        Material.elevation: 1
        padding: 0
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: width
            contentHeight: text.implicitHeight
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            ScrollBar.vertical: ScrollBar {}
            Label {
                id: text
                objectName: "licenceText"
                width: flick.width
                text: page.licenceText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Styles.fontSizeMedium
            }
        }
    }
}
