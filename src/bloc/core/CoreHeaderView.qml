import QtQuick
import QtQuick.Controls
import Voxline.I18n
import Voxline.Ui
import "CoreNavigationMenu.js" as Menu

// The 50-high header: the avatar with the top menu, then the title of the
// current page. It applies the stored display language when the main window
// opens and whenever the language setting changes, and then asks for the
// page the user is on again, so its title is translated anew and the user
// stays where they were.
Item {
    id: header
    objectName: "coreHeader"
    required property var corePage
    implicitHeight: 50
    height: 50

    readonly property int navigationIndex: corePage.coreState.navigationIndex
    readonly property string lang: corePage.coreState.lang
    // The language of the previous build; none before the first one.
    property var appliedLang: undefined
    property bool built: false

    onNavigationIndexChanged: build()
    onLangChanged: build()
    Component.onCompleted: build()

    function build() {
        const first = !header.built
        header.built = true
        // The first build applies the language only on the page the window opens on.
        if (first && header.navigationIndex !== 2) return
        const previous = header.appliedLang === undefined ? "" : header.appliedLang
        header.appliedLang = header.lang
        if (header.lang === previous || header.lang === "") return
        // After the state's change has reached every view: a retranslation re-reads the state.
        Qt.callLater(header.applyLanguage)
    }
    function applyLanguage() {
        I18n.setLanguage(header.appliedLang)
        header.corePage.navigate(header.navigationIndex)
    }

    Row {
        anchors { left: parent.left; leftMargin: 8; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 8
        CoreTopMenu {
            id: topMenu
            anchors.verticalCenter: parent.verticalCenter
            corePage: header.corePage
        }
        Text {
            textFormat: Text.PlainText
            id: title
            objectName: "coreHeaderTitle"
            readonly property var entry: Menu.itemAt(header.navigationIndex)
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - topMenu.width - 32
            // keys: the entries' titles, QT_TR_NOOP in CoreNavigationMenu.js
            text: entry ? qsTr(entry.title) : ""
            font.family: "Open Sans"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            font.letterSpacing: 0.15
            color: "#BF000000"
            elide: Text.ElideRight
        }
    }
}
