import QtQuick
import Voxline.ContactBook

// The add-to-existing sheet: the mini-CRM clients of the book; a row's add
// button opens the add page of that client with the number as a new "work"
// phone (the sheet gives way to the page).
// Properties: number, callerContext, parentBloc.
BookPickerSheet {
    objectName: "addContactToExistingSheet"
    title: qsTr("Select contact")
    addToExisting: true
}
