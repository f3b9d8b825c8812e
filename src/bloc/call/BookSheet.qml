import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Call
import Voxline.ContactBook

// The frame of the transfer and new-call sheets: the title with the dial-pad
// button over the contact book in the sheet's mode, 60 % of the window high.
// The book closes the sheet after a transfer or a call, also one made from an
// employee's card opened over it (the sheet stands aside while the card shows).
// Properties: context (the call screen's), title, transfer (else a new call).
BottomSheet {
    id: sheet
    property var context: null
    property string title
    property bool transfer: false
    sheetHeight: (parent ? parent.height : 710) * 0.6
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Label {
                text: sheet.title + ":"
                font.pixelSize: Styles.fontSizeLarge
                font.bold: true
                color: Styles.dark
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            DialpadButton {
                objectName: "sheetDialpadButton"
                implicitWidth: 24
                implicitHeight: 24
                tooltip: qsTr("Dialer call")
                onActivated: {
                    const c = Qt.createComponent("qrc:/Voxline/Call/DialerModal.qml")
                    const s = c.createObject(sheet.parent, { "context": sheet.context })
                    if (s) s.open()
                }
            }
        }
        ContactBookView {
            objectName: "sheetBook"
            Layout.fillWidth: true
            Layout.fillHeight: true
            transfer: sheet.transfer
            closeAfterCall: !sheet.transfer
            callerContext: sheet.context
            hostSheet: sheet
        }
    }
}
