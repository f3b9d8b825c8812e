import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Voxline.About
import Voxline.Bloc
import Voxline.Ui
import Voxline.VoipSettings

// The debug page (debug mode only; otherwise an empty page): the stored
// records in six tabs, with every value outside an allow-list masked, and the
// tools: a replacement registration server (in force only once saved), the
// log file's export and erasing, and a test exception for the error reporting.
Item {
    id: view
    objectName: "DebugView"
    property var context: null
    readonly property var debugBloc: loader.item ? loader.item.bloc : null

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: AboutInfo.debugMode ? debugPage : emptyPage
    }
    Component {
        id: emptyPage
        EmptyPage { text: "" }
    }
    Component {
        id: debugPage
        SimplePage {
            id: page
            title: QT_TR_NOOP("Debug")
            readonly property var bloc: provider.bloc
            readonly property var st: provider.bloc ? provider.bloc.state : null
            returnButtonHandler: function() { if (view.context && view.context.navigator) view.context.navigator.pop() }

            BlocProvider { id: provider; type: "DebugBloc"; context: view.context }

            ToolButton {
                objectName: "refreshButton"
                parent: page.header
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                text: "refresh"
                font.family: "Material Icons"
                font.pixelSize: 22
                onClicked: provider.bloc.add("ReloadStateDebugEvent", {})
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                TopNotification {
                    objectName: "overrideWarning"
                    Layout.fillWidth: true
                    visible: page.st ? page.st.storedRegistrationServer !== "" : false
                    color: Styles.orange
                    text: QT_TR_NOOP("A replacement registration server is in use")  // TopNotification translates it
                }
                TabBar {
                    id: tabs
                    objectName: "debugTabs"
                    Layout.fillWidth: true
                    Repeater {
                        model: ["info", "person", "storage", "headset", "shield", "settings"]
                        TabButton {
                            required property string modelData
                            required property int index
                            objectName: "debugTab_" + index
                            text: modelData
                            // The icon font draws a glyph for the name in lower case only.
                            font.family: "Material Icons"
                            font.capitalization: Font.MixedCase
                            font.pixelSize: 22
                        }
                    }
                }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex
                    DebugLines {
                        objectName: "infoTab"
                        lines: page.st ? page.st.appInfoLines.concat(["", "", page.st.pushTokenLine, "", ""], page.st.debugConfigLines) : []
                    }
                    DebugLines { objectName: "accountTab"; lines: page.st ? page.st.accountLines : [] }
                    DebugLines { objectName: "storageTab"; lines: page.st ? page.st.storageLines : [] }
                    DebugLines {
                        objectName: "devicesTab"
                        lines: page.st ? page.st.inputDeviceLines.concat([""], page.st.outputDeviceLines) : []
                    }
                    DebugLines { objectName: "permissionsTab"; lines: page.st ? page.st.permissionLines : [] }
                    Flickable {
                        id: tools
                        objectName: "settingsTab"
                        contentWidth: width
                        contentHeight: toolColumn.implicitHeight + 24
                        clip: true
                        ScrollBar.vertical: ScrollBar {}
                        ColumnLayout {
                            id: toolColumn
                            x: 12
                            y: 12
                            width: tools.width - 24
                            spacing: 10
                            RowLayout {
                                Layout.fillWidth: true
                                RegistrationServerField {
                                    objectName: "registrationServerField"
                                    Layout.fillWidth: true
                                    initialValue: page.st ? page.st.registrationServer : ""
                                    hintText: qsTr("Provide custom registration server")
                                    labelText: qsTr("User registration server") + ": " + (page.st ? page.st.accountRegistrationServer : "")
                                    maximumLength: provider.bloc ? provider.bloc.maxLength : 253
                                    // keys: VX_KEY in models/inputs/server_inputs.cpp
                                    errorText: page.st && page.st.registrationServerError !== "" ? qsTr(page.st.registrationServerError) : ""
                                    onChanged: (text) => provider.bloc.add("UpdateRegistrationServerDebugEvent", { "text": text })
                                }
                                PrimaryButton {
                                    objectName: "saveButton"
                                    visible: page.st ? page.st.formStatus === "success" : false
                                    text: qsTr("Save")
                                    width: 90
                                    height: 40
                                    onClicked: {
                                        provider.bloc.add("SaveRegistrationServerDebugEvent", {})
                                        if (view.context && view.context.coreBloc) view.context.coreBloc.add("CoreSaveSettingsToCloudEvent", { "show": true })
                                        if (view.context && view.context.voipBloc) view.context.voipBloc.add("ReconnectVoIPEvent", {})
                                        provider.bloc.add("ReloadStateDebugEvent", {})
                                    }
                                }
                            }
                            TextEdit {
                                textFormat: TextEdit.PlainText
                                objectName: "logFilePath"
                                Layout.fillWidth: true
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                font.pixelSize: Styles.fontSizeMedium
                                text: qsTr("Log file: ") + (provider.bloc ? provider.bloc.logFilePath : "")
                            }
                            // The tool buttons show their texts as written.
                            SecondaryButton {
                                objectName: "saveLogButton"
                                text: "Save log file"
                                width: 200
                                height: 40
                                onClicked: {
                                    saveDialog.selectedFile = saveDialog.currentFolder + "/" + provider.bloc.suggestedLogFileName()
                                    saveDialog.open()
                                }
                            }
                            SecondaryButton {
                                objectName: "eraseLogButton"
                                text: "Erase log file" // as written
                                width: 200
                                height: 40
                                onClicked: provider.bloc.add("EraseFileLogDebugEvent", {})
                            }
                            WarningButton {
                                objectName: "testExceptionButton"
                                text: "Throw test exception" // as written
                                width: 200
                                height: 40
                                onClicked: provider.bloc.throwTestException()
                            }
                        }
                    }
                }
            }
            FileDialog {
                id: saveDialog
                title: qsTr("Please select an output file:")
                fileMode: FileDialog.SaveFile
                onAccepted: if (provider.bloc) provider.bloc.add("ExportFileLogDebugEvent", { "path": selectedFile })
            }
        }
    }
}
