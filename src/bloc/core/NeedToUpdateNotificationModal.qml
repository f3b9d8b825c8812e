import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.Core

// The update sheet after a version answer of severity critical (with
// "Later") or block (the sheet stays after "Update").
Item {
    id: view
    required property var corePage
    readonly property var checkTime: corePage.coreState.lastCheckVersionTime
    readonly property string severity: corePage.coreState.newVersionSeverity
    readonly property bool isBlock: severity === "block"
    readonly property alias sheet: sheet
    width: 0
    height: 0

    // Read from the state itself: both fields change in one state, and the
    // `severity` binding may not have been evaluated again yet.
    onCheckTimeChanged: {
        const severity = view.corePage.coreState.newVersionSeverity
        if (severity === "critical" || severity === "block")
            Qt.callLater(function() { sheet.open() })
    }

    Drawer {
        id: sheet
        objectName: "updateSheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        // Opened by the main window only, never by a drag from the window's edge.
        dragMargin: 0
        width: parent ? parent.width : 0
        height: Math.min(content.implicitHeight + 48, parent ? parent.height : content.implicitHeight + 48)
        modal: true
        interactive: !view.isBlock
        closePolicy: Popup.CloseOnPressOutside
        enter: Transition { NumberAnimation { property: "position"; to: 1.0; duration: 1000 } }
        exit: Transition { NumberAnimation { property: "position"; to: 0.0; duration: 1000 } }
        background: Rectangle {
            color: "white"
            radius: 10
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 10; color: "white" }
        }
        ColumnLayout {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 16
            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/assets/images/rocket.svg"
                sourceSize.width: 100
                Layout.preferredWidth: 100
                Layout.preferredHeight: 100
                fillMode: Image.PreserveAspectFit
            }
            Text {
                textFormat: Text.PlainText
                objectName: "updateSheetTitle"
                Layout.fillWidth: true
                text: view.isBlock ? qsTr("Update required!") : qsTr("New version available")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Styles.fontSizeExtraLarge
                font.weight: Font.DemiBold
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: view.isBlock ? qsTr("The application is outdated. Update it to the latest version to continue using it")
                                   : qsTr("Update your application")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Styles.fontSizeMedium
                color: "#BF000000"
            }
            PrimaryButton {
                objectName: "updateSheetUpdate"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 160
                Layout.preferredHeight: 48
                text: qsTr("Update")
                onClicked: {
                    AppLinks.open(CoreWindowInfo.downloadNewVersionUrl)
                    if (!view.isBlock) sheet.close()
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "updateSheetLater"
                visible: !view.isBlock
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Later")
                color: Styles.green
                font.pixelSize: Styles.fontSizeMedium
                TapHandler { onTapped: sheet.close() }
            }
        }
    }
}
