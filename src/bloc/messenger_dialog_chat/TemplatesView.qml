import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// The response-templates sheet: the project's prepared replies, filtered by
// language, over the dialog screen. Tapping a text closes the sheet with it
// (picked(text)); "Close" closes it with nothing. The list follows the
// screen's model: a spinner while the templates load, the empty state when
// there are none.
// Properties: model (MessengerDialogChatViewModel).
Popup {
    id: sheet
    objectName: "templatesSheet"
    property var model: null
    property string selectedLanguage: "all"
    signal picked(string text)

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: parent ? parent.width : 0
    height: parent ? parent.height / 2 : 300
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    background: Rectangle {
        color: "white"
        radius: 16
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 16; color: "white" }
    }
    onClosed: sheet.destroy()

    readonly property bool loaded: model !== null && model.page === "loaded"
    readonly property var templates: loaded ? model.templates : []
    readonly property var languages: loaded ? model.languagesList : []
    readonly property var languageNames: loaded ? model.languageNames : []
    readonly property var shown: {
        const out = []
        for (const t of templates) {
            const texts = model.textsForLanguage(t, selectedLanguage)
            if (texts.length > 0) out.push({ name: t.name, texts: texts })
        }
        return out
    }

    contentItem: ColumnLayout {
        spacing: 0
        visible: sheet.loaded
        // The header: Close, the title, the language menu.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            ToolButton {
                id: closeButton
                objectName: "templatesClose"
                anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: qsTr("Close")
                    font.pixelSize: Styles.mediumFontSize
                    color: Styles.green
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: sheet.close()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "templatesTitle"
                anchors { left: closeButton.right; right: languageButton.left; verticalCenter: parent.verticalCenter }
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Response templates")
                font.pixelSize: Styles.largeFontSize
                font.weight: 600
                color: Styles.dark
                elide: Text.ElideRight
            }
            ToolButton {
                id: languageButton
                objectName: "templatesLanguage"
                visible: sheet.languages.length > 0
                width: visible ? 44 : closeButton.width
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                contentItem: LanguageIcon {}
                onClicked: languageMenu.open()
                Menu {
                    id: languageMenu
                    objectName: "templatesLanguageMenu"
                    y: languageButton.height
                    MenuItem {
                        objectName: "language_all"
                        text: qsTr("All")
                        checkable: true
                        checked: sheet.selectedLanguage === "all"
                        onTriggered: sheet.selectedLanguage = "all"
                    }
                    MenuSeparator {}
                    Repeater {
                        model: sheet.languages
                        delegate: MenuItem {
                            objectName: "language_" + modelData
                            // The service's name of the language (or its code), as written
                            readonly property bool shownAsWritten: true
                            text: sheet.languageNames[index] || modelData
                            checkable: true
                            checked: sheet.selectedLanguage === modelData
                            onTriggered: sheet.selectedLanguage = modelData || "all"
                        }
                    }
                }
            }
        }
        ListSeparator { Layout.fillWidth: true }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            CircularIndicator {
                objectName: "templatesLoading"
                anchors.centerIn: parent
                visible: sheet.loaded && sheet.model.isLoadingTemplates
            }
            // The empty state: the project has no templates.
            ColumnLayout {
                objectName: "templatesEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 400)
                visible: sheet.loaded && !sheet.model.isLoadingTemplates && sheet.templates.length === 0
                spacing: 12
                Image {
                    Layout.alignment: Qt.AlignHCenter
                    source: "qrc:/assets/images/chat/templates_empty.svg"
                    sourceSize.width: 96
                    sourceSize.height: 96
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Styles.mediumFontSize
                    color: Styles.dark
                    text: qsTr("Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section")
                }
            }
            ListView {
                id: list
                objectName: "templatesList"
                anchors.fill: parent
                visible: sheet.loaded && !sheet.model.isLoadingTemplates && sheet.templates.length > 0
                clip: true
                model: sheet.shown
                ScrollBar.vertical: ScrollBar {}
                delegate: Column {
                    id: templ
                    required property var modelData
                    width: ListView.view.width
                    Text {
                        textFormat: Text.PlainText
                        visible: !!templ.modelData.name
                        x: 16
                        width: parent.width - 32
                        topPadding: 12
                        text: templ.modelData.name || ""
                        font.bold: true
                        font.pixelSize: Styles.mediumFontSize
                        color: Styles.dark
                        elide: Text.ElideRight
                    }
                    Repeater {
                        model: templ.modelData.texts
                        delegate: ItemDelegate {
                            objectName: "templateText"
                            required property var modelData
                            width: templ.width
                            property string fullText: modelData.text
                            contentItem: Text {
                                textFormat: Text.PlainText
                                // A long text shows its first three lines, cut with an ellipsis.
                                readonly property bool elides: true
                                text: modelData.text
                                maximumLineCount: 3
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                font.pixelSize: Styles.mediumFontSize
                                color: Styles.dark
                            }
                            leftPadding: 16
                            rightPadding: 16
                            onClicked: {
                                sheet.picked(fullText)
                                sheet.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
