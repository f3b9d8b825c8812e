import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// A settings drop-down under its translated caption. A stored value that is
// none of the choices (another client version's) is offered as one more entry.
// Properties: caption (translation key), values (the choices), value (the stored one).
// Signal: picked(value) — a choice was made (nothing chosen adds nothing).
ColumnLayout {
    id: choice
    property string caption
    property var values: []
    property string value
    readonly property var shownValues: value && values.indexOf(value) < 0 ? values.concat([value]) : values
    signal picked(string value)
    Layout.fillWidth: true
    spacing: 6
    Label {
        textFormat: Text.PlainText
        text: qsTr(choice.caption)
        font: Styles.textStyleForSettingsSubTitle
        color: Styles.settingsTextColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 2
        radius: 6
        border.width: 1
        border.color: Styles.divider
        ComboBox {
            id: box
            objectName: choice.objectName + "Dropdown"
            anchors { fill: parent; margins: 1 }
            flat: true
            leftPadding: 10
            font: Styles.textStyleForSettingsSubTitle
            model: choice.shownValues
            currentIndex: choice.shownValues.indexOf(choice.value)
            onActivated: (index) => { if (index >= 0) choice.picked(choice.shownValues[index]) }
        }
    }
}
