import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook
import Voxline.ClientsOnSite
import Voxline.CallHistory

// One visitor on the site: the picture of the number's last digit, the name
// or number, the current page (a link, opened only when it is a web address)
// and the session's length, with the call button; opened, the action row.
// Properties: key and record (the model's roles), open, page (the clients-on-site
// page: its state machine, and the main window's view context it was given).
// Signal: toggled() — the row was tapped.
Column {
    id: row
    objectName: "visitorRow"
    required property string key
    required property var record
    property bool open: false
    property var page: null
    signal toggled()

    readonly property string lastDigit: record.clearedPhoneNumber.length > 0 ? record.clearedPhoneNumber.slice(-1) : ""

    Rectangle {
        width: row.width
        height: line.implicitHeight + 16
        color: row.open ? "#0D4BAE50" : "transparent"
        TapHandler { onTapped: row.toggled() }
        RowLayout {
            id: line
            x: 12
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Image {
                objectName: "visitorPicture"
                source: row.lastDigit !== "" ? "qrc:/assets/images/user/user_" + row.lastDigit + ".svg" : "qrc:/" + row.record.avatar
                sourceSize.width: 56
                sourceSize.height: 56
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    textFormat: Text.PlainText
                    objectName: "visitorTitle"
                    // Data, on one line and isolated (shown only: the row's actions take the record's values).
                    readonly property bool elides: true
                    Layout.fillWidth: true
                    text: Helpers.isolated(row.record.clientTitle)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeLarge
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Image {
                        source: "qrc:/assets/images/link.svg"
                        sourceSize.width: 16
                        sourceSize.height: 16
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                    }
                    HyperlinkButton {
                        fromData: true
                        objectName: "visitorPage"
                        Layout.fillWidth: true
                        text: Helpers.isolated(Helpers.ellipsis(row.record.currentPage, Styles.ellipsisLinkLength))
                        url: row.record.currentPage
                        fontSize: Styles.fontSizeSmall
                        enabled: AppLinks.kindOf(row.record.currentPage) === "web"
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "visitorDuration"
                    text: row.record.duration
                    font.pixelSize: Styles.fontSizeSmall
                    color: Styles.secondaryText
                }
            }
            TileCallButton {
                objectName: "rowCallButton"
                Layout.leftMargin: 8
                actions: row.page ? row.page.tileActions : null
                clientId: row.record.clientId
                number: row.record.userfield
            }
        }
    }
    Loader {
        width: row.width
        active: row.open
        sourceComponent: MenuTile {
            contactId: row.record.zvotlContactId === undefined ? null : row.record.zvotlContactId
            clientId: row.record.clientId
            clientName: row.record.name
            number: row.record.clearedPhoneNumber
            user: row.page && row.page.st ? row.page.st.user : null
            bloc: row.page ? row.page.bloc : null
            // The main window's view context: the pages opened here reach telephony and the main window through it.
            context: row.page ? row.page.context : null
            navigator: row.page && row.page.context ? row.page.context.navigator : null
        }
    }
    ListSeparator { width: row.width }
}
