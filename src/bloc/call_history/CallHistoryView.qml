import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.CallHistory
import Voxline.Call
import Voxline.ContactBook

// The call-history page: the tabs "My calls" and "Missed calls", each a list
// of rows that open to the action row, with a call button. Its state machine
// lives with the page; telephony's ended calls, the internet's return and
// the cache's background refreshes keep it current.
// Properties: context (the main window's view context: voipBloc, navigator).
Item {
    id: view
    objectName: "CallHistoryView"
    property var context: null
    // What the pages opened from a row find in the context they are given.
    readonly property var navigator: context ? context.navigator : null
    readonly property var bloc: provider.bloc
    readonly property string stateName: bloc ? bloc.stateName : ""
    readonly property var st: bloc ? bloc.state : null
    property string builtState: ""

    BlocProvider {
        id: provider
        type: "CallHistoryBloc"
        context: view.context
        onBlocChanged: if (bloc) bloc.add("CallHistoryLoadEvent", {})
    }
    CallHistoryModels { id: lists; bloc: view.bloc }
    // The row buttons' telephony, as the contact book's rows call: the one dial form, the visitor id.
    readonly property alias tileActions: calls
    TileActions { id: calls; voipBloc: view.context ? view.context.voipBloc : null }


    onStChanged: {
        if (view.stateName === "CallHistoryErrorState" && view.builtState !== "CallHistoryErrorState") {
            const message = view.st.message
            Qt.callLater(function() { SnackBarAlert.show(view, message) })
        }
        view.builtState = view.stateName
    }

    LoadingView {
        anchors.fill: parent
        visible: view.stateName === "CallHistoryLoadingState" || view.stateName === ""
    }
    ErrorPage {
        objectName: "callHistoryError"
        anchors.fill: parent
        visible: view.stateName === "CallHistoryErrorState"
        message: view.st && view.st.message !== undefined ? view.st.message : ""
        onReload: if (view.bloc) view.bloc.add("CallHistoryLoadEvent", {})
    }

    ColumnLayout {
        anchors.fill: parent
        visible: view.stateName === "CallHistoryLoadedState"
        spacing: 0
        TabBar {
            id: tabs
            objectName: "callHistoryTabs"
            Layout.fillWidth: true
            Layout.margins: 6
            Layout.preferredHeight: Styles.sizeTabMenu
            // The pill behind the selected tab is its mark; no underline.
            Material.accent: "transparent"
            background: Rectangle { color: "transparent" }
            Repeater {
                model: [QT_TR_NOOP("My calls"), QT_TR_NOOP("Missed calls")]
                delegate: TabButton {
                    id: tab
                    required property string modelData
                    required property int index
                    objectName: index === 0 ? "myCallsTab" : "missedCallsTab"
                    height: Styles.sizeTabMenu
                    // The text stands in the middle of the pill, not in the kit's tall tab box.
                    topPadding: 0
                    bottomPadding: 0
                    text: qsTr(modelData)
                    font: Styles.textStyleForTabsIndicator
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: tab.text
                        font: tab.font
                        color: Styles.dark
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: tab.checked ? Styles.lightGreen : "transparent"
                    }
                }
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            CallsList {
                objectName: "myCallsList"
                kind: "my"
                model: lists.my
                emptyText: QT_TR_NOOP("This call list is empty. Make or receive first call.")
                page: view
            }
            CallsList {
                objectName: "missedCallsList"
                kind: "missed"
                model: lists.missed
                emptyText: QT_TR_NOOP("There is no missed calls that require your attention. You’re working great.")
                page: view
            }
        }
    }
}
