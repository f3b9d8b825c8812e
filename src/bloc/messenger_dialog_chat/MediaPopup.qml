import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.I18n
import Voxline.Ui
import Voxline.ZoriChat

// The selected files of a dialog before they are sent: how many of ten, the
// channel's size limits, a preview (one picture, two pictures side by side,
// or a list), removing a file, adding more (also by dropping them here) and
// sending. Built from the dialog's model; empty outside its loaded state.
// Properties: model. Signals: addRequested(), sent() (the send went to the
// model), cancelled() (closed by its cross).
Dialog {
    id: popup
    objectName: "mediaPopup"
    property var model: null
    signal addRequested()
    signal sent()
    signal cancelled()
    readonly property int filesCountLimit: 10
    readonly property var files: model ? model.selectedFiles : []
    readonly property int count: files.length
    readonly property bool loaded: model && model.page === "loaded"
    readonly property bool single: count === 1 && files[0].renderImage
    readonly property bool pair: count === 2 && files[0].renderImage && files[1].renderImage

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 24 : 400, 440)
    height: Math.min(implicitHeight, parent ? parent.height - 64 : implicitHeight)
    padding: 12
    background: Rectangle { color: "white"; radius: 16 }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: destroy()

    contentItem: DropRegion {
        id: region
        objectName: "mediaPopupDropRegion"
        implicitHeight: body.implicitHeight
        active: popup.loaded
        onFilesDropped: (urls, bytes, format) => { if (popup.model) popup.model.addDropped(urls, bytes, format) }
        ColumnLayout {
            id: body
            anchors.fill: parent
            visible: popup.loaded
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                AbstractButton {
                    objectName: "mediaPopupAdd"
                    visible: popup.count < popup.filesCountLimit
                    implicitWidth: 28
                    implicitHeight: 28
                    background: Item {}
                    contentItem: Image {
                        source: "qrc:/assets/images/ui/add_circle.svg"
                        sourceSize: Qt.size(24, 24)
                        fillMode: Image.PreserveAspectFit
                    }
                    onClicked: popup.addRequested()
                }
                Item { visible: popup.count >= popup.filesCountLimit; implicitWidth: 24; implicitHeight: 28 }
                Row {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Selected") + " "
                        font.pixelSize: Styles.largeFontSize
                        color: Styles.dark
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "mediaPopupCount"
                        // The count of the ten allowed, as written
                        text: popup.count + "/" + popup.filesCountLimit
                        font.pixelSize: Styles.largeFontSize
                        color: popup.count >= popup.filesCountLimit ? "#EB5757" : Styles.dark
                    }
                }
                ToolButton {
                    objectName: "mediaPopupClose"
                    icon.source: "qrc:/assets/images/ui/close.svg"
                    icon.color: Qt.rgba(0, 0, 0, 0.5)
                    onClicked: popup.cancelled()
                }
            }
            SizeLimitsLabel { Layout.fillWidth: true; model: popup.model }
            RowLayout {
                objectName: "mediaSizeExceeded"
                visible: popup.model ? popup.model.isFileSizeExceeded : false
                Layout.fillWidth: true
                spacing: 4
                Item { Layout.fillWidth: true }
                Image { source: "qrc:/assets/images/ui/error.svg"; sourceSize: Qt.size(16, 16) }
                Text {
                    textFormat: Text.PlainText
                    Layout.maximumWidth: body.width - 40
                    text: qsTr("Some files are too large and will not be sent")
                    color: "#EB5757"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Styles.mediumFontSize
                }
                Item { Layout.fillWidth: true }
            }
            // One picture: as it is, without a remove button.
            PreviewImage {
                objectName: "mediaPreviewSingle"
                visible: popup.single
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(100, Math.min(260, implicitHeight))
                file: popup.single ? popup.files[0] : null
            }
            // Two pictures side by side, each removable.
            RowLayout {
                objectName: "mediaPreviewPair"
                visible: popup.pair
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                spacing: 8
                // Two fixed cells (no repeater: a layout's repeated cells made
                // anew at every change of the selection crashed Qt 6.4 on a resize).
                PreviewImage {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    file: popup.pair ? popup.files[0] : null
                    TrashButton {
                        objectName: "mediaRemove_0"
                        anchors { top: parent.top; right: parent.right; margins: 8 }
                        onClicked: if (popup.model) popup.model.removeFile(0)
                    }
                }
                PreviewImage {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    file: popup.pair ? popup.files[1] : null
                    TrashButton {
                        objectName: "mediaRemove_1"
                        anchors { top: parent.top; right: parent.right; margins: 8 }
                        onClicked: if (popup.model) popup.model.removeFile(1)
                    }
                }
            }
            // Anything else: a list of the files.
            ListView {
                id: list
                objectName: "mediaPreviewList"
                visible: !popup.single && !popup.pair && popup.count > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 4 * 58)
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: visible ? popup.files : []
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    width: list.width
                    spacing: 10
                    Item {
                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        PreviewImage {
                            anchors.fill: parent
                            visible: modelData.renderImage
                            file: modelData.renderImage ? modelData : null
                            minimum: 50
                        }
                        Rectangle {
                            visible: !modelData.renderImage
                            anchors.centerIn: parent
                            width: 44
                            height: 44
                            radius: 22
                            color: "#E8F5E9"
                            ZvxIcon { anchors.centerIn: parent; codePoint: modelData.iconCodePoint; color: "#4BAE50"; size: 24 }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            objectName: "mediaFileName"
                            readonly property bool elides: true
                            Layout.fillWidth: true
                            text: modelData.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Styles.mediumFontSize
                            color: Styles.dark
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "mediaFileSize"
                            Layout.fillWidth: true
                            // Written anew on a language switch: the units are translated.
                            text: (I18n.language, Helpers.readableSize(modelData.size))
                            font.pixelSize: Styles.smallFontSize
                            color: "#979797"
                        }
                    }
                    TrashButton {
                        objectName: "mediaRemove_" + index
                        visible: popup.count >= 2
                        onClicked: if (popup.model) popup.model.removeFile(index)
                    }
                }
            }
            PrimaryButton {
                objectName: "mediaPopupSend"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                text: qsTr("Send")
                enabled: popup.count > 0
                onClicked: popup.sent()
            }
        }
    }
}
