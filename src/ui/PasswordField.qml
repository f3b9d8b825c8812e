import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The password field: LoginField with a lock icon, the keyboard action
// "done", the text hidden while `isObscured` (true at first) and an eye after
// the text (open eye while hidden, crossed eye while shown) that toggles it.
// Properties: as LoginField, plus isObscured.
// Signals: edited(text), accepted() — Enter (the `onFieldSubmitted` callback).
LoginField {
    id: root
    property bool isObscured: true
    iconSource: "qrc:/assets/images/login/lock.svg"
    _password: true
    _obscured: isObscured
    _trailing: Item {
        objectName: root.objectName !== "" ? root.objectName + "Eye" : ""
        implicitWidth: 40
        implicitHeight: 40
        AppIcon {
            anchors.centerIn: parent
            source: root.isObscured ? "qrc:/assets/images/login/eye.svg" : "qrc:/assets/images/login/eye_off.svg"
            size: 22
            pictureWidth: 22
            fit: Image.PreserveAspectFit
        }
        TapHandler {
            onTapped: root.isObscured = !root.isObscured
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
