import QtQuick

// The replacement registration-server field of the debug page.
ServerField {}
