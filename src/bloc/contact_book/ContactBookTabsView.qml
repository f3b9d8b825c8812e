import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// The loaded book: the tab bar of the mode (none with a single page) over its
// pages. One search text serves every page, so it follows the user from tab
// to tab.
// Properties: book (the ContactBookView), model (ContactBookModel), actions (TileActions).
Item {
    id: root
    objectName: "contactBookTabs"
    required property var book
    required property var model
    required property var actions
    readonly property bool showClients: book.main || book.addToExisting
    readonly property bool showEmployees: book.main || book.transfer || book.closeAfterCall || book.transferDialog
    readonly property bool showDepartments: book.main || book.transfer || book.closeAfterCall
    readonly property var tabNames: {
        const names = []
        if (showClients) names.push("Clients")
        if (showEmployees) names.push("Employees")
        if (showDepartments) names.push("Departments")
        return names
    }
    readonly property bool hasTabBar: !(book.addToExisting || book.transferDialog)

    TabBar {
        id: bar
        objectName: "contactBookTabBar"
        visible: root.hasTabBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? implicitHeight : 0
        background: Rectangle {
            color: "white"
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Styles.divider }
        }
        Repeater {
            model: root.hasTabBar ? root.tabNames : []
            TabButton {
                required property string modelData
                objectName: "tab" + modelData
                text: modelData === "Clients" ? qsTr("Clients") : modelData === "Employees" ? qsTr("Employees") : qsTr("Departments")
                font.capitalization: Font.MixedCase
                font.pixelSize: Styles.fontSizeMedium
            }
        }
    }
    StackLayout {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom; topMargin: 4 }
        currentIndex: root.hasTabBar ? bar.currentIndex : 0
        Repeater {
            model: root.tabNames
            Loader {
                required property string modelData
                sourceComponent: modelData === "Clients" ? clients : modelData === "Employees" ? employees : departments
            }
        }
    }
    Component { id: clients; ClientsView { book: root.book; model: root.model; actions: root.actions } }
    Component { id: employees; EmployeesView { book: root.book; model: root.model; actions: root.actions } }
    Component { id: departments; DepartmentsView { book: root.book; model: root.model; actions: root.actions } }
}
