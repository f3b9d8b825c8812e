import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The department filter: a menu of every department of the book and "No
// department", each with a box; ticking a box filters at once and keeps the
// menu open, so several can be ticked in one go; a press beside the box
// closes the menu and changes nothing.
// Property: model (ContactBookModel).
ToolButton {
    id: button
    objectName: "departmentMenuButton"
    required property var model
    icon.source: AppIcons.popupMenuIcon("filter")
    icon.color: model.onlyDepartments.length > 0 ? Styles.green : "#99000000"
    icon.width: 24
    icon.height: 24
    onClicked: {
        menu.ticked = button.model.onlyDepartments
        menu.open()
    }
    Menu {
        id: menu
        objectName: "departmentMenu"
        // The boxes as they were when the menu opened; a tick shows at once.
        property var ticked: []
        Repeater {
            model: button.model.allDepartments
            MenuItem {
                id: item
                required property var modelData
                objectName: "departmentItem_" + modelData.id
                height: 48
                onTriggered: menu.close()
                contentItem: RowLayout {
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: item.modelData.name
                        // A department's name is the project's own, shown as written.
                        readonly property bool shownAsWritten: item.modelData.id !== "none"
                        elide: Text.ElideRight
                        font.pixelSize: Styles.fontSizeMedium
                        color: "#DE000000"
                    }
                    CheckBox {
                        objectName: "departmentBox_" + item.modelData.id
                        checked: menu.ticked.indexOf(item.modelData.id) >= 0
                        onToggled: button.model.setDepartment(item.modelData.id, checked)
                    }
                }
            }
        }
    }
}
