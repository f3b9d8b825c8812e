import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// The employee card, pushed as the route "ContactPageView": the initials
// with the online mark, the name, the extension number, the main and the
// additional directions and the e-mail. A tap on a number transfers the
// active call to it in the transfer book (only while a call talks, never to
// the user's own extension), else calls it; a long press copies it.
// Properties (the route's record): employee (value form), isSelf,
// callerContext, transfer, closeAfterCall.
SimplePage {
    id: page
    objectName: "ContactPageView"
    property var employee: ({})
    property bool isSelf: false
    property var callerContext: null
    property bool transfer: false
    property bool closeAfterCall: false
    readonly property var navigator: callerContext ? callerContext.navigator : null
    title: transfer ? QT_TR_NOOP("Transfer to") : (closeAfterCall ? QT_TR_NOOP("New call") : QT_TR_NOOP("Contact Info"))
    returnButtonHandler: function() { if (page.navigator) page.navigator.pop() }

    TileActions { id: actions; voipBloc: page.callerContext ? page.callerContext.voipBloc : null }

    // After a call or a transfer: the card closes with true, which also closes a book's sheet under it.
    function close() { if (page.navigator && page.navigator.canPop()) page.navigator.pop(true) }
    // Acting on a number: a transfer that can really go, else a call (refused at five calls).
    function act(number) {
        if (page.transfer) {
            if (!actions.transfer(number)) return
            // "Transfer to " and the number, as written
            SnackBarInfo.show(page, "Transfer to " + number)
            page.close()
            return
        }
        if (actions.callsCount >= 5) {
            SnackBarAlert.show(page, qsTr("You have reached maximum active calls"))
            return
        }
        if (actions.call(number, "")) page.close()
    }
    function copy(text, notice) {
        AppClipboard.setText(text)
        Qt.callLater(() => SnackBarInfo.show(page, notice))
    }
    readonly property var directions: (employee.mainDirections || []).concat(employee.additionalDirections || [])

    Flickable {
        id: body
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            width: body.width
            spacing: 0
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                implicitWidth: 100
                implicitHeight: 100
                Rectangle {
                    anchors.fill: parent
                    radius: 50
                    color: "#A5D6A7"
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: Helpers.initials(page.employee.fio || "")
                        color: "white"
                        font.pixelSize: 34
                    }
                }
                Rectangle {
                    objectName: "cardStatus"
                    width: 20; height: 20; radius: 10
                    anchors { right: parent.right; bottom: parent.bottom; rightMargin: 6; bottomMargin: 6 }
                    color: page.employee.online ? Styles.green : Styles.red
                    border { width: 2; color: "white" }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "cardName"
                readonly property bool elides: true  // data: two lines at most
                Layout.fillWidth: true
                Layout.margins: 12
                horizontalAlignment: Text.AlignHCenter
                text: Helpers.isolated(page.employee.fio || "")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Styles.fontSizeLarge
                color: "#DE000000"
            }
            CardRow {
                objectName: "cardExtension"
                Layout.fillWidth: true
                glyph: "#"
                title: "EXT. NUMBER"  // shown as written in every language
                value: Helpers.ellipsis(page.employee.extensionNumber || "", 42)
                tooltip: page.employee.extensionNumber || ""
                onTapped: if (!page.isSelf) page.act(page.employee.extensionNumber)
                onHeld: page.copy(Helpers.clearedPhoneNumber(page.employee.extensionNumber || ""), qsTr("Number copied to clipboard"))
            }
            Repeater {
                model: page.directions
                ColumnLayout {
                    id: direction
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    readonly property string shown: modelData.type === "phone" ? Helpers.prettyDirection(modelData.direction)
                                                                              : modelData.direction
                    ListSeparator { Layout.fillWidth: true }
                    CardRow {
                        objectName: "cardDirection_" + direction.index
                        Layout.fillWidth: true
                        glyph: modelData.type === "sip" ? "SIP" : modelData.type === "outerSip" ? "sip" : modelData.type === "phone" ? "☎" : "?"
                        title: modelData.type === "sip" ? qsTr("SIP") : modelData.type === "outerSip" ? qsTr("EXTERNAL SIP")
                               : modelData.type === "phone" ? qsTr("PHONE") : qsTr("UNKNOWN")
                        value: direction.shown.length > Styles.ellipsisContactLength
                               ? direction.shown.substring(0, Styles.ellipsisContactLength) + "..." : direction.shown
                        tooltip: direction.shown
                        onTapped: if (page.transfer || page.closeAfterCall || (modelData.type !== "unknown" && !page.isSelf))
                                      page.act(modelData.direction)
                        onHeld: page.copy(modelData.direction, qsTr("Number copied to clipboard"))
                    }
                }
            }
            ListSeparator { Layout.fillWidth: true; visible: !!page.employee.email }
            CardRow {
                objectName: "cardEmail"
                visible: !!page.employee.email
                Layout.fillWidth: true
                glyph: "@"
                title: "EMAIL"  // shown as written in every language
                value: Helpers.ellipsis(page.employee.email || "", Styles.ellipsisContactLength)
                tooltip: page.employee.email || ""
                onTapped: AppLinks.openFromData(AppLinks.mailto(page.employee.email))
                onHeld: page.copy(page.employee.email, qsTr("Email copied to clipboard"))
            }
        }
    }
}
