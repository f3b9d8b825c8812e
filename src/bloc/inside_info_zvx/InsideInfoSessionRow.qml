import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Voxline.Ui

// One session of the visitor-insight panel: its date, place and pictures;
// opened, its UTM values and every page view and call in order.
// Properties: modelData (the session's value), panel (the panel, for its safe opener).
ColumnLayout {
    id: row
    objectName: "zvxSession"
    required property var modelData
    property var panel: null
    property bool open: false
    spacing: 4

    component Picture: Image {
        property string tip
        sourceSize.width: 20
        sourceSize.height: 20
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        HoverHandler { id: hover }
        PlainToolTip { visible: hover.hovered && parent.tip !== ""; text: parent.tip }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: head.implicitHeight + 16
        radius: 6
        color: row.open ? "#0D4BAE50" : "transparent"
        border.width: 1
        border.color: Styles.divider
        RowLayout {
            id: head
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 6
            Label {
                textFormat: Text.PlainText
                objectName: "zvxSessionDate"
                text: row.modelData.date
                font.pixelSize: Styles.fontSizeMedium
                font.weight: Font.DemiBold
            }
            Picture { source: row.modelData.flag }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Helpers.isolated(row.modelData.city)
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Styles.fontSizeSmall
            }
            Picture { source: row.modelData.browserIcon; tip: row.modelData.browser }
            Picture { source: row.modelData.osIcon; tip: row.modelData.os }
            // keys: the device names, VX_KEY in ui/app_icons.cpp
            Picture { source: row.modelData.deviceIcon; tip: qsTr(row.modelData.device) }
            Label {
                textFormat: Text.PlainText
                text: row.open ? "expand_less" : "expand_more"
                font.family: "Material Icons"
                font.pixelSize: 20
            }
        }
        TapHandler { onTapped: row.open = !row.open }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: row.open
        spacing: 6
        TwoColumns {
            Layout.fillWidth: true
            readonly property var u: row.modelData.utm
            leftCells: ({ [QT_TR_NOOP("Visits")]: u.visits, [QT_TR_NOOP("Term")]: u.term, [QT_TR_NOOP("Referrer")]: u.referral })
            rightCells: ({ [QT_TR_NOOP("Campaign")]: u.campaign, [QT_TR_NOOP("Source")]: u.source, [QT_TR_NOOP("Medium")]: u.medium })
        }
        Repeater {
            model: row.open ? row.modelData.events : []
            delegate: ColumnLayout {
                id: ev
                required property var modelData
                readonly property bool isCall: modelData.type === "call"
                readonly property bool isPage: modelData.type === "pageview"
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    // keys: the call dispositions, VX_KEY in models/call_records.cpp
                    Picture { visible: ev.isCall; source: ev.modelData.statusIcon; tip: qsTr(ev.modelData.status) }
                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: ev.modelData.date; font.pixelSize: Styles.fontSizeSmall; elide: Text.ElideRight }
                    Label { textFormat: Text.PlainText; text: ev.modelData.duration; font.pixelSize: Styles.fontSizeSmall; color: Styles.secondaryText }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: ev.isCall
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { textFormat: Text.PlainText; text: qsTr("from") + ": " + Helpers.isolated(ev.modelData.caller); maximumLineCount: 1; font.pixelSize: Styles.fontSizeSmall; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label { textFormat: Text.PlainText; text: qsTr("to:") + " " + Helpers.isolated(ev.modelData.callee); maximumLineCount: 1; font.pixelSize: Styles.fontSizeSmall; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                    // The call's card in the reports: only a web address is offered.
                    RoundButton {
                        objectName: "zvxCallLink"
                        visible: row.panel !== null && row.panel.offered(ev.modelData.link)
                        implicitWidth: 32
                        implicitHeight: 32
                        Material.background: Styles.green
                        contentItem: Label {
                            text: "open_in_new"
                            font.family: "Material Icons"
                            font.pixelSize: 16
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: row.panel.open(ev.modelData.link)
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "zvxPageTitle"
                    Layout.fillWidth: true
                    visible: ev.isPage
                    text: Helpers.isolated(ev.modelData.title)
                    maximumLineCount: 1
                    font.pixelSize: Styles.fontSizeSmall
                    font.underline: true
                    color: Styles.green
                    elide: Text.ElideRight
                    TapHandler { onTapped: if (row.panel) row.panel.open(ev.modelData.url) }
                }
                ListSeparator { Layout.fillWidth: true }
            }
        }
    }
}
