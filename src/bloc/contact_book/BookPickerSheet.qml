import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// The contact book in a bottom sheet over the current screen, for picking a
// person: its title over a divider and the book in one mode, 0.6 of the
// window high. The sheet owns the book's search text while it is open. It
// closes when it is dismissed, after a row acted, or once a page opened from
// the book (the add page of a client, a card) has done its work; while such a
// page shows, the sheet stands aside, and Back brings it back.
// Properties: title (translated), addToExisting / transferDialog (the book's
// mode), number, callerContext, parentBloc, dialogId.
// Presets: AddContactToExistingSheet, TransferDialogSheet.
BottomSheet {
    id: sheet
    property string title
    property bool addToExisting: false
    property bool transferDialog: false
    property string number
    property var callerContext: null
    property var parentBloc: null
    property string dialogId
    readonly property alias book: book
    sheetHeight: (parent ? parent.height : 710) * 0.6
    contentItem: ColumnLayout {
        spacing: 0
        Label {
            objectName: "bookSheetTitle"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: sheet.title
            font.pixelSize: Styles.fontSizeLarge
            font.weight: Font.DemiBold
            color: Styles.dark
            elide: Text.ElideRight
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Styles.divider }
        ContactBookView {
            id: book
            objectName: "sheetBook"
            Layout.fillWidth: true
            Layout.fillHeight: true
            addToExisting: sheet.addToExisting
            transferDialog: sheet.transferDialog
            number: sheet.number
            callerContext: sheet.callerContext
            parentBloc: sheet.parentBloc
            dialogId: sheet.dialogId
            hostSheet: sheet
        }
    }
}
