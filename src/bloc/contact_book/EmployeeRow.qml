import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// One employee: the avatar with the online dot (opens the card, except when
// a dialog is being handed over), the name (" (It's you)" for the signed-in
// employee), the extension number, and the mode's button at the end —
// disabled for the user's own line and, to call or transfer, for an offline colleague.
// Properties: record (the employee's value form), book, bookModel, actions.
ItemDelegate {
    id: row
    required property var record
    required property string key
    required property var book
    required property var bookModel
    required property var actions
    objectName: "employeeRow_" + record.extensionNumber
    // The signed-in employee's staff record, named " (It's you)".
    readonly property bool isMe: record.isMe
    // The line the user is signed in on: no call, transfer or hand-over to it.
    readonly property bool isSelf: bookModel.extensionNumber !== "" && record.extensionNumber === bookModel.extensionNumber
    height: 64
    hoverEnabled: false

    function openCard() {
        book.openPage("ContactPageView", { "employee": record, "isSelf": isSelf, "callerContext": book.callerContext,
                                           "transfer": book.transfer, "closeAfterCall": book.closeAfterCall })
    }

    contentItem: RowLayout {
        spacing: 12
        AvatarButton {
            objectName: "employeeAvatar"
            name: row.record.fio
            online: row.record.online
            tapAction: row.book.transferDialog ? null : row.openCard
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "employeeName"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                // Escaped for the styled text, isolated so that its direction marks stay in it.
                readonly property string name: Helpers.isolated(Helpers.ellipsis(row.record.fio, Styles.ellipsisFullName - (row.isMe ? 9 : 0)))
                                               .replace(/&/g, "&amp;").replace(/</g, "&lt;")
                text: row.isMe ? name + "<font color=\"#8A000000\">" + qsTr(" (It's you)") + "</font>" : name
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Styles.fontSizeMedium
                color: "#DE000000"
                HoverHandler { id: nameHover }
                // Only a name the row cuts: a whole one would be read twice, over the next rows.
                PlainToolTip {
                    objectName: "employeeNameTip"
                    visible: nameHover.hovered && (parent.truncated
                             || Helpers.ellipsis(row.record.fio, Styles.ellipsisFullName - (row.isMe ? 9 : 0)) !== row.record.fio)
                    text: row.record.fio
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "employeeExtension"
                Layout.fillWidth: true
                text: qsTr("Ext. number") + ": " + Helpers.isolated(row.record.extensionNumber)
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Styles.fontSizeSmall
                color: Styles.secondaryText
            }
        }
        TileActionButton {
            objectName: "employeeAction"
            actions: row.actions
            number: row.record.extensionNumber
            callerContext: row.book.callerContext
            disabled: row.isSelf || !row.record.online
            transfer: row.book.transfer
            closeAfterCall: row.book.closeAfterCall
            transferDialog: row.book.transferDialog
            transferDialogDisabled: row.isSelf
            dialogId: row.book.dialogId
            toManagerId: row.record.lumoId ? row.record.lumoId : ""
            toManagerFio: row.record.fio
            parentBloc: row.book.parentBloc
            afterAction: row.book.closeBook
        }
    }
    background: Item {
        ListSeparator { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
    }
}
