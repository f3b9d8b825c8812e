import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.ContactBook

// The employees tab: the search field, the "Online" box and the department
// menu over the staff (filtered locally; the signed-in employee first); the
// empty page only when nothing is listed and no filter is set.
// Properties: book (ContactBookView), model (ContactBookModel), actions (TileActions).
Item {
    id: root
    objectName: "EmployeesView"
    required property var book
    required property var model
    required property var actions
    readonly property bool empty: model.employees.count === 0 && !model.onlyOnline
                                  && model.onlyDepartments.length === 0 && model.search === "" && model.searchText === ""

    EmptyPage {
        objectName: "employeesEmpty"
        anchors.fill: parent
        visible: root.empty
        text: QT_TR_NOOP("This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.")
    }
    RowLayout {
        id: filters
        visible: !root.empty
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 4 }
        spacing: 0
        // The field gives way on a narrow window, so the filters keep their room.
        BookSearch {
            objectName: "employeesSearch"
            model: root.model
            Layout.fillWidth: true
            Layout.maximumWidth: Styles.displayWidth * 0.58
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        Text {
            textFormat: Text.PlainText
            text: qsTr("Online")
            font.pixelSize: Styles.fontSizeMedium
            color: "#DE000000"
        }
        CheckBox {
            objectName: "onlineFilter"
            checked: root.model.onlyOnline
            onToggled: root.model.setOnlyOnline(checked)
        }
        DepartmentMenuButton { model: root.model }
    }
    ListView {
        id: list
        objectName: "employeesList"
        visible: !root.empty
        anchors { left: parent.left; right: parent.right; top: filters.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: root.model.employees
        delegate: EmployeeRow {
            width: list.width
            book: root.book
            bookModel: root.model
            actions: root.actions
        }
    }
}
