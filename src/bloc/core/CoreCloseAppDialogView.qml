import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Core

// The close confirmation. A close request opens one dialog that a tap
// outside does not dismiss; "Yes" ends every call and confirms, and the
// window closes as soon as no call is left, or once the main window has
// waited its limit for them (and for the cloud copy of a settings change not
// sent yet); "No" cancels, also after "Yes".
Item {
    id: view
    required property var corePage
    readonly property bool closeWindows: corePage.coreState.closeWindows === true
    readonly property bool confirmed: corePage.coreState.confirmedCloseWindows === true
    readonly property int callsCount: corePage.callBars.calls.length
    readonly property bool waitOver: corePage.coreState.closeWaitOver === true
    readonly property bool copying: corePage.coreState.closeSettingsCopy === true
    readonly property alias dialog: dialog
    width: 0
    height: 0

    // The window closes only while the user's request stands and is confirmed.
    readonly property bool closing: closeWindows && confirmed
    function tryClose() {
        if (view.closing && ((view.callsCount === 0 && !view.copying) || view.waitOver)) CoreWindowInfo.closeWindow()
    }
    onCopyingChanged: view.tryClose()
    onClosingChanged: view.tryClose()
    onWaitOverChanged: view.tryClose()
    onCallsCountChanged: view.tryClose()
    onCloseWindowsChanged: {
        if (view.closeWindows) Qt.callLater(function() { if (view.closeWindows && !dialog.opened) dialog.open() })
        else dialog.close()
    }
    Dialog {
        id: dialog
        objectName: "closeAppDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(360, (parent ? parent.width : 360) - 32)
        padding: 20
        contentItem: ColumnLayout {
            spacing: 20
            Text {
                textFormat: Text.PlainText
                objectName: "closeAppText"
                Layout.fillWidth: true
                text: qsTr("Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Styles.fontSizeMedium
                color: "#BF000000"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                PrimaryButton {
                    objectName: "closeAppYes"
                    Layout.fillWidth: true
                    text: qsTr("Yes")
                    onClicked: {
                        view.corePage.callBars.endAllCalls()
                        view.corePage.addCore("ConfirmCloseAppEvent")
                    }
                }
                CancelButton {
                    objectName: "closeAppNo"
                    Layout.fillWidth: true
                    text: qsTr("No")
                    onClicked: {
                        view.corePage.addCore("CancelCloseAppEvent")
                        dialog.close()
                    }
                }
            }
        }
    }
}
