import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui
import Voxline.About

// The page "Licenses": one card per package the client is built from, in the
// list's order; a card opens its licence text.
SimplePage {
    id: page
    objectName: "LicensesView"
    title: QT_TR_NOOP("Licenses")
    property var context: null
    returnButtonHandler: function() { if (page.context && page.context.navigator) page.context.navigator.pop() }

    ListView {
        id: list
        objectName: "licensesList"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: Licenses.entries
        ScrollBar.vertical: ScrollBar {}
        // The card and the area that opens it are siblings: a Pane sizes itself by
        // its one content item, and an area inside it would cover only the padded middle.
        delegate: Item {
            id: card
            objectName: "license_" + index
            required property var modelData
            required property int index
            width: ListView.view.width
            height: pane.height
            Pane {
                id: pane
                width: parent.width
                Material.elevation: 1
                padding: 12
                Column {
                    width: parent.width
                    spacing: 4
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: card.modelData.name
                        font.pixelSize: Styles.fontSizeExtraLarge
                        wrapMode: Text.Wrap
                    }
                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        // keys: the descriptions of licenses_packages.json
                        text: qsTr(card.modelData.description)
                        font.pixelSize: Styles.fontSizeMedium
                        wrapMode: Text.Wrap
                        color: Styles.secondaryText
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (page.context && page.context.navigator)
                               page.context.navigator.pushPage("LicenceDetailPage", "qrc:/Voxline/About/LicenceDetailPage.qml",
                                                               { "context": page.context, "title": card.modelData.name,
                                                                 "licenceText": card.modelData.text })
            }
        }
    }
}
