import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// A settings drop-down under its translated caption. A stored value that is
// none of the choices (another client version's) is offered as one more entry.
// Properties: caption (translation key), values (the choices), value (the stored one).
// Signal: picked(value) — a choice was made (nothing chosen adds nothing).
// The box is placed by bindings, not by a layout of its own: nested in a row of
// two (the visitor-insight page), the optimised build left that layout's last
// arrangement stale, the box drawn over the check boxes below.
Item {
    id: choice
    property string caption
    property var values: []
    property string value
    readonly property var shownValues: value && values.indexOf(value) < 0 ? values.concat([value]) : values
    signal picked(string value)
    readonly property int spacing: 6
    Layout.fillWidth: true
    implicitWidth: Math.max(captionLabel.implicitWidth, frame.implicitWidth)
    implicitHeight: frame.y + frame.height
    Label {
        id: captionLabel
        width: choice.width
        textFormat: Text.PlainText
        text: qsTr(choice.caption)
        font: Styles.textStyleForSettingsSubTitle
        color: Styles.settingsTextColor
        wrapMode: Text.Wrap
    }
    Rectangle {
        id: frame
        y: captionLabel.height + choice.spacing
        width: choice.width
        implicitWidth: box.implicitWidth + 2
        height: box.implicitHeight + 2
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
