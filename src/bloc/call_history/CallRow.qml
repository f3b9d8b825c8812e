import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook
import Voxline.CallHistory

// One call of the call history: the type picture (the outcome as tooltip),
// the name or number (red for a call of mine that did not succeed), the
// number under a name, the duration or the scheme, the time, and the call
// button; opened, the action row of the number.
// Properties: key and record (the model's roles), kind ("my" or "missed"),
// open, page (the call-history page: its state machine, and the main window's
// view context it was given).
// Signal: toggled() — the row was tapped.
Column {
    id: row
    objectName: "callRow"
    required property string key
    required property var record
    property string kind: "my"
    property bool open: false
    property var page: null
    signal toggled()

    readonly property bool mine: kind === "my"
    readonly property bool failed: mine && record.isNotSuccessFullCall === true
    readonly property color ink: failed ? "#EB5757" : "black"
    readonly property string title: Helpers.ellipsis(mine && record.isInternal ? record.caller
        : record.clientName !== "" ? record.clientName : record.formattedCallerNumber, 40)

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
            spacing: 0
            Image {
                objectName: "callTypeIcon"
                source: "qrc:/assets/images/call_statuses_and_types/" + row.record.callType + ".svg"
                sourceSize.width: Styles.sizeIconSize
                sourceSize.height: Styles.sizeIconSize
                Layout.preferredWidth: Styles.sizeIconSize
                Layout.preferredHeight: Styles.sizeIconSize
                HoverHandler { id: typeHover }
                // keys: the call dispositions, VX_KEY in models/call_records.cpp
                PlainToolTip { visible: typeHover.hovered; text: qsTr(row.record.disposition) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                spacing: 2
                Label {
                    textFormat: Text.PlainText
                    objectName: "callTitle"
                    // Data, on one line and isolated (shown only: the row's actions take the record's values).
                    readonly property bool elides: true
                    Layout.fillWidth: true
                    text: Helpers.isolated(row.title)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeLarge
                    color: row.ink
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "callNumber"
                    Layout.fillWidth: true
                    readonly property bool elides: true  // data, on one line
                    visible: row.record.clientName !== ""
                    text: Helpers.isolated(Helpers.ellipsis(row.record.formattedCallerNumber, 40))
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "Open Sans"
                    font.pixelSize: Styles.fontSizeMedium
                    color: row.ink
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        objectName: "callDetail"
                        text: row.mine ? row.record.duration : Helpers.isolated(Helpers.ellipsis(row.record.schemeName, 17))
                        font.pixelSize: Styles.fontSizeSmall
                        color: Styles.grey
                        HoverHandler { id: schemeHover }
                        PlainToolTip {
                            // Only a scheme name the row cuts.
                            visible: !row.mine && schemeHover.hovered && row.record.schemeName !== ""
                                     && Helpers.ellipsis(row.record.schemeName, 17) !== row.record.schemeName
                            text: row.mine ? "" : row.record.schemeName
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "callTime"
                        text: row.record.callTime
                        font.pixelSize: Styles.fontSizeSmall
                        color: Styles.grey
                    }
                }
            }
            TileCallButton {
                objectName: "rowCallButton"
                Layout.leftMargin: 8
                actions: row.page ? row.page.tileActions : null
                clientId: row.record.clientId
                number: row.record.callerNumber
            }
        }
    }
    Loader {
        width: row.width
        active: row.open
        sourceComponent: MenuTile {
            contactId: row.record.zvotlContactId === undefined ? null : row.record.zvotlContactId
            clientId: row.record.clientId
            clientName: row.record.clientName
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
