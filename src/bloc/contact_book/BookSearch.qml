import QtQuick
import Voxline.Ui

// The search field of a tab: edits the book's one search text (the model
// debounces the search), and shows it when another tab changed it.
// Property: model (ContactBookModel).
Search {
    id: field
    required property var model
    Component.onCompleted: text = model.searchText
    onEdited: (t) => field.model.searchText = t
    Connections {
        target: field.model
        function onSearchTextChanged() { if (field.text !== field.model.searchText) field.text = field.model.searchText }
    }
}
