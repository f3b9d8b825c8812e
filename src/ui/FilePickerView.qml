import Qt.labs.folderlistmodel
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import QtQuick.Dialogs.quickimpl as DialogsQuickImpl
import QtQuick.Layouts
import QtQuick.Templates as T
import Voxline.I18n

// Qt's own file dialog, where the desktop offers none, drawn our way: as wide as
// the window allows (up to 600), its title whole, each row's size and date on a
// line of their own under the name, and every text, size and date in the
// interface language. Qt's dialog logic (folders, filters, selection) stays.
DialogsQuickImpl.FileDialogImpl {
    id: control
    objectName: "filePickerView"

    // Dates as the interface language writes them, not the system's locale.
    readonly property var uiLocale: Qt.locale(I18n.language.length > 0 ? I18n.language : "en")

    function readableSize(bytes) {
        if (bytes >= 1073741824) return (bytes / 1073741824).toFixed(1) + " " + qsTr("GB")
        if (bytes >= 1048576) return (bytes / 1048576).toFixed(2) + " " + qsTr("MB")
        if (bytes < 1024) return bytes + " " + qsTr("B")
        return (bytes / 1024).toFixed(2) + " " + qsTr("KB")
    }

    // A name filter as a user reads it: its description when it has one ("Audio
    // files (*.mp3 *.wav)"), else its extensions ("*.[jJ][pP][gG]" is "jpg").
    function readableFilter(filter) {
        const described = /^(.*\S)\s*\([^()]*\)\s*$/.exec(filter)
        if (described) return described[1]
        return filter.split(" ").filter((g) => g.length > 0)
                     .map((g) => g.replace(/^\*\./, "").replace(/\[(.)(.)\]/g, "$1")).join(", ")
    }

    // The globs of a name filter. Qt 6.4 reads them only from the "Description
    // (globs)" form and lists every file for a bare "*.jpg *.png".
    function globsOf(filter) {
        const described = /\(([^()]*)\)\s*$/.exec(filter)
        return (described ? described[1] : filter).split(" ").filter((g) => g.length > 0)
    }

    // The window's size, less a margin; Qt's view is 600 × 400 whatever the window.
    width: parent ? Math.min(parent.width - 16, 600) : 600
    height: parent ? Math.min(parent.height - 32, 560) : 400
    padding: 0
    topPadding: 0
    bottomPadding: 0
    spacing: 0

    standardButtons: T.Dialog.Open | T.Dialog.Cancel
    Material.elevation: 24

    DialogsQuickImpl.FileDialogImpl.buttonBox: buttonBox
    DialogsQuickImpl.FileDialogImpl.nameFiltersComboBox: nameFiltersComboBox
    DialogsQuickImpl.FileDialogImpl.fileDialogListView: fileDialogListView
    DialogsQuickImpl.FileDialogImpl.breadcrumbBar: breadcrumbBar
    DialogsQuickImpl.FileDialogImpl.fileNameLabel: fileNameLabel
    DialogsQuickImpl.FileDialogImpl.fileNameTextField: fileNameTextField

    background: Rectangle {
        radius: 2
        color: control.Material.dialogColor
        border.color: control.Material.dividerColor
    }

    header: ColumnLayout {
        spacing: 8

        Label {
            objectName: "filePickerTitle"
            text: control.title
            visible: control.title.length > 0
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.bold: true
            font.pixelSize: 16
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
        }

        DialogsQuickImpl.FolderBreadcrumbBar {
            id: breadcrumbBar
            objectName: "filePickerPath"
            dialog: control
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                    implicitContentWidth + (upButton ? upButton.implicitWidth + upButtonSpacing : 0)
                                    + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     implicitContentHeight + topPadding + bottomPadding,
                                     upButton ? upButton.implicitHeight + topPadding + bottomPadding : 0)
            upButtonSpacing: 4
            padding: 1
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 16

            background: Rectangle { color: control.Material.dialogColor }
            contentItem: ListView {
                // A path longer than the row scrolls to its end; the first folders go out of view.
                objectName: "filePickerCrumbs"
                currentIndex: breadcrumbBar.currentIndex
                model: breadcrumbBar.contentModel
                orientation: ListView.Horizontal
                snapMode: ListView.SnapToItem
                highlightMoveDuration: 0
                interactive: false
                clip: true
            }
            buttonDelegate: Button {
                id: crumb
                required property int index
                required property string folderName
                // Folder names are the disk's, never translated.
                property bool shownAsWritten: true
                text: folderName
                flat: true
                font.capitalization: Font.MixedCase
                Binding {
                    target: crumb.background
                    property: "implicitWidth"
                    value: crumb.Material.buttonHeight
                }
            }
            separatorDelegate: Label {
                text: "›"
                width: 12
                height: breadcrumbBar.contentItem ? breadcrumbBar.contentItem.height : implicitHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: control.Material.hintTextColor
            }
            upButton: ToolButton {
                objectName: "filePickerUp"
                x: breadcrumbBar.leftPadding
                y: breadcrumbBar.topPadding
                width: height
                icon.source: "qrc:/assets/images/ui/arrow_back.svg"
                icon.width: 20
                icon.height: 20
                focusPolicy: Qt.TabFocus
                rotation: 90
            }
            textField: TextField {
                text: control.selectedFile
            }
        }
    }

    contentItem: ListView {
        id: fileDialogListView
        objectName: "fileDialogListView"
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        model: FolderListModel {
            folder: control.currentFolder
            nameFilters: control.selectedNameFilter.globs.length > 0 ? control.selectedNameFilter.globs
                                                                      : control.globsOf(nameFiltersComboBox.currentText)
            showDirsFirst: PlatformTheme.themeHint(PlatformTheme.ShowDirectoriesFirst)
            sortCaseSensitive: false
        }
        delegate: DialogsQuickImpl.FileDialogDelegate {
            id: row
            required property int index
            required property string fileName
            required property url fileUrl
            required property double fileSize
            required property date fileModified
            required property bool fileIsDir

            objectName: "filePickerRow" + index
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            dialog: control
            file: fileUrl
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
            leftPadding: 16
            rightPadding: 16
            topPadding: 6
            bottomPadding: 6

            background: Rectangle {
                implicitHeight: 48
                color: row.highlighted ? Color.transparent(control.Material.accentColor, 0.12)
                                       : row.hovered ? Color.transparent(control.Material.foreground, 0.05) : "transparent"
            }
            contentItem: RowLayout {
                spacing: 12
                IconImage {
                    source: row.fileIsDir ? "qrc:/assets/images/ui/picker_folder.svg" : "qrc:/assets/images/ui/picker_file.svg"
                    sourceSize: Qt.size(20, 20)
                    color: control.Material.foreground
                    Layout.alignment: Qt.AlignVCenter
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        objectName: "filePickerRowName"
                        property bool shownAsWritten: true
                        // A name longer than the row loses its middle, keeping its start and extension.
                        property bool elides: true
                        text: row.fileName
                        elide: Text.ElideMiddle
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "filePickerRowDetails"
                        // The size and the date one after the other: they never meet, however narrow the row.
                        text: (row.fileIsDir ? "" : control.readableSize(row.fileSize) + " · ")
                              + row.fileModified.toLocaleString(control.uiLocale, Locale.ShortFormat)
                        font.pixelSize: 12
                        color: control.Material.hintTextColor
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    footer: ColumnLayout {
        spacing: 4

        // The name field, shown by Qt's dialog logic only when a file is saved.
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Label {
                id: fileNameLabel
                text: qsTr("File name")
                visible: false
            }
            TextField {
                id: fileNameTextField
                objectName: "fileNameTextField"
                text: control.fileName
                visible: false
                Layout.fillWidth: true
            }
        }

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Label {
                text: qsTr("Filter")
                Layout.alignment: Qt.AlignVCenter
            }
            ComboBox {
                id: nameFiltersComboBox
                objectName: "filePickerFilter"
                model: control.nameFilters
                flat: true
                displayText: control.readableFilter(currentText)
                delegate: MenuItem {
                    required property int index
                    required property string modelData
                    width: ListView.view.width
                    text: control.readableFilter(modelData)
                    highlighted: nameFiltersComboBox.highlightedIndex === index
                }
                Layout.fillWidth: true
                Layout.minimumWidth: 120
            }
        }

        DialogButtonBox {
            id: buttonBox
            standardButtons: control.standardButtons
            spacing: 8
            padding: 0
            topInset: 0
            bottomInset: 0
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
        }
    }

    Overlay.modal: Rectangle {
        color: Color.transparent(control.palette.shadow, 0.5)
    }
}
