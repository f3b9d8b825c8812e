import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The standard error view: the puzzled mascot, the fixed text "An error
// occurred while retrieving data. Please reload your data using the button
// below." (selectable) and a "Reload" PrimaryButton.
// Properties: message (kept for the caller; the page shows its own text).
// Signal: reload() — "Reload" pressed (the `onReload` callback).
Item {
    id: root
    property string message
    signal reload()
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 16
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/assets/images/croco/croco_qa.svg"
            sourceSize.width: 200
            Layout.preferredWidth: 200
            Layout.preferredHeight: 190
            fillMode: Image.PreserveAspectFit
        }
        TextEdit {
            textFormat: TextEdit.PlainText
            objectName: "errorPageText"
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            font.pixelSize: Styles.fontSizeMedium
            color: "#BF000000"
            text: qsTr("An error occurred while retrieving data. Please reload your data using the button below.")
        }
        PrimaryButton {
            objectName: "reloadButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
            Layout.bottomMargin: 20
            // 160 wide, wider for a longer word ("Reload" in Ukrainian)
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: 48
            text: qsTr("Reload")
            fontSize: 18
            fontWeight: Font.Normal
            onClicked: root.reload()
        }
    }
}
