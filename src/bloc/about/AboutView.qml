import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.About

// The page "About": the product, its description and links, the licences and
// the full version. Its back button closes the page and then asks the main
// window for a version check.
SimplePage {
    id: page
    objectName: "AboutView"
    title: QT_TR_NOOP("About")
    // The main window's view context (coreBloc, navigator).
    property var context: null
    readonly property int year: AboutInfo.year

    returnButtonHandler: function() {
        const nav = page.context ? page.context.navigator : null
        const core = page.context ? page.context.coreBloc : null
        if (nav) nav.pop()
        if (core) core.add("CheckVersionEvent", {})
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: version.height + 16
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            x: 20
            y: 16
            width: flick.width - 40
            spacing: 14
            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/assets/images/croco/croco9.png"
                sourceSize.width: Math.min(200, column.width)
                fillMode: Image.PreserveAspectFit
            }
            Label {
                textFormat: Text.PlainText
                objectName: "productName"
                Layout.fillWidth: true
                text: "Zavotel Voxline" // the product name, as written
                font.pixelSize: Styles.fontSizeExtraLarge
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                textFormat: Text.PlainText
                objectName: "aboutDescription"
                Layout.fillWidth: true
                text: qsTr("Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.")
                font.pixelSize: Styles.fontSizeMedium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            HyperlinkButton {
                objectName: "termsLink"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                text: AboutInfo.ellipsis(qsTr("Terms of Use"), 40)
                url: AboutInfo.termsOfUse
                fontSize: Styles.fontSizeLarge
            }
            Label {
                textFormat: Text.PlainText
                objectName: "licensesLink"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                text: qsTr("Licenses")
                color: Styles.green
                font.underline: true
                font.pixelSize: Styles.fontSizeLarge
                elide: Text.ElideRight
                ToolTip.visible: licensesMouse.containsMouse
                ToolTip.text: qsTr("Licenses")
                MouseArea {
                    id: licensesMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (page.context && page.context.navigator)
                                   page.context.navigator.pushPage("LicensesView", "qrc:/Voxline/About/LicensesView.qml",
                                                                   { "context": page.context })
                }
            }
            HyperlinkButton {
                objectName: "feedbackLink"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                text: qsTr("Leave feedback")
                url: AboutInfo.support
                fontSize: Styles.fontSizeLarge
            }
        }
    }
    VersionLine {
        id: version
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
    }
}
