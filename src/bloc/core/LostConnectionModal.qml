import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The lost-connection dialog: open while the internet is gone, closed when
// it returns. The close confirmation, when open, stays: the user's close
// request is theirs to answer, not the network's.
Item {
    id: view
    required property var corePage
    property var closeDialog: null
    readonly property bool available: corePage.coreState.isInternetAvailable !== false
    readonly property alias dialog: dialog
    // True while its dialog is open.
    property bool shown: false
    width: 0
    height: 0

    function evaluate() {
        if (!view.available && !view.shown) {
            view.shown = true
            Qt.callLater(function() { if (view.shown) dialog.open() })
        } else if (view.available && view.shown) {
            view.shown = false
            Qt.callLater(function() { dialog.close() })
        }
    }
    onAvailableChanged: evaluate()
    Component.onCompleted: evaluate()

    Dialog {
        id: dialog
        objectName: "lostConnectionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(360, (parent ? parent.width : 360) - 32)
        padding: 20
        contentItem: ColumnLayout {
            spacing: 16
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Image {
                    source: "qrc:/assets/images/error.svg"
                    sourceSize: Qt.size(32, 32)
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "lostConnectionTitle"
                    Layout.fillWidth: true
                    text: qsTr("No internet connection")
                    wrapMode: Text.Wrap
                    color: Styles.red
                    font.pixelSize: Styles.fontSizeLarge
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "lostConnectionClose"
                    Layout.alignment: Qt.AlignTop
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: "close"
                        font.family: "Material Icons"
                        font.pixelSize: 22
                        color: "#99000000"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        view.corePage.addCore("CancelCloseAppEvent")
                        dialog.close()
                        view.shown = false
                    }
                }
            }
            CircularIndicator { Layout.alignment: Qt.AlignHCenter }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: qsTr("We are trying to connect, please check your connection")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Styles.fontSizeMedium
                color: "#BF000000"
            }
        }
    }
}
