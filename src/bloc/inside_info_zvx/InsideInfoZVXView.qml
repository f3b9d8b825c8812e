import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.I18n
import Voxline.Ui

// The visitor-insight panel: where the visitor of `clientId` is and on what
// device, the calls of the period, the page seen last ("NOW" while on the
// site), the UTM values, the most visited pages and every session. The
// parts shown follow the settings in force when it loaded. A failure is told
// apart from "no data": its own text and "Retry".
// Properties: clientId (may be empty), number (only the call screen gives it; unused).
Item {
    id: view
    objectName: "InsideInfoZVXView"
    property string clientId
    property string number
    property var context: null
    // The picture of the no-data and failure views.
    property real noDataPictureHeight: 190

    readonly property var bloc: provider.bloc
    readonly property string stateName: bloc ? bloc.stateName : ""
    readonly property var st: bloc ? bloc.state : null
    // Read again on a language switch: the visit dates are written the interface language's way.
    readonly property var shown: (I18n.language,
        stateName === "InsideInfoZVXLoadedState" && st && st.clientId === view.clientId ? st.view : null)
    // The state built last, by value: an acknowledged failure followed by a new one alerts again.
    property var builtState: null
    implicitWidth: 300
    implicitHeight: loadingView.visible ? 120 : column.implicitHeight

    BlocProvider {
        id: provider
        type: "InsideInfoZVXBloc"
        context: view.context
        onBlocChanged: view.follow()
    }

    // The state machine is asked for the view's visitor; an empty id goes back to empty.
    function follow() {
        // Through the provider: in its own change signal the view's binding may not have followed yet.
        const b = provider.bloc
        if (!b) return
        const name = b.stateName
        if (name === "InsideInfoZVXLoadedState" && b.state.clientId !== view.clientId) {
            if (view.clientId === "") b.add("InsideInfoZVXSetEmptyStateEvent", {})
            else b.add("InsideInfoZVXRequestEvent", { "clientId": view.clientId })
        } else if (name === "InsideInfoZVXEmptyState" && view.clientId !== "") {
            b.add("InsideInfoZVXRequestEvent", { "clientId": view.clientId })
        }
    }
    onClientIdChanged: {
        // A failure was the former visitor's: a new one (another caller) is asked for at once.
        const b = provider.bloc
        if (b && b.stateName === "InsideInfoZVXErrorState") {
            if (view.clientId === "") b.add("InsideInfoZVXSetEmptyStateEvent", {})
            else b.add("InsideInfoZVXRequestEvent", { "clientId": view.clientId })
            return
        }
        view.follow()
    }
    onStChanged: {
        // From the machine itself: the bindings over it may not have followed yet.
        const name = view.bloc ? view.bloc.stateName : ""
        const s = view.bloc ? view.bloc.state : null
        if (name === "InsideInfoZVXErrorState" && s && s.show && !Helpers.sameState(view.builtState, name, s)) {
            const message = s.message
            Qt.callLater(function() {
                SnackBarAlert.show(view, message)
                if (view.bloc) view.bloc.add("InsideInfoZVXShowErrorMessageEvent", { "message": message, "show": false })
            })
        }
        view.builtState = { "name": name, "value": s }
        Qt.callLater(view.follow)
    }

    function offered(url) { return url !== undefined && url !== "" && AppLinks.kindOf(url) === "web" }
    function open(url) { if (view.offered(url)) AppLinks.openFromData(url) }

    LoadingView {
        id: loadingView
        anchors.fill: parent
        visible: view.stateName === "InsideInfoZVXLoadingState"
    }

    component Heading: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: 12
        font.family: "Open Sans"
        font.pixelSize: Styles.fontSizeLarge
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    component NoPeriodData: Rectangle {
        Layout.fillWidth: true
        implicitHeight: noPeriodText.implicitHeight + 20
        radius: 5
        color: "#F2F2F2"
        Label {
            textFormat: Text.PlainText
            id: noPeriodText
            anchors.centerIn: parent
            width: parent.width - 20
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No data found for selected period")
            font.pixelSize: Styles.fontSizeMedium
        }
    }
    component Picture: Image {
        property string tip
        sourceSize.width: 20
        sourceSize.height: 20
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        HoverHandler { id: pictureHover }
        PlainToolTip { visible: pictureHover.hovered && parent.tip !== ""; text: parent.tip }
    }

    ColumnLayout {
        id: column
        width: parent.width
        visible: !loadingView.visible
        spacing: 6

        // No visitor, an answer without data, or a settled failure.
        NoDataView {
            objectName: "zvxNoData"
            Layout.fillWidth: true
            pictureHeight: view.noDataPictureHeight
            visible: (view.stateName === "InsideInfoZVXEmptyState" && view.clientId === "")
                     || (view.shown !== null && view.shown.isEmptyData)
            text: qsTr("No vantix info")
        }
        ColumnLayout {
            objectName: "zvxError"
            Layout.fillWidth: true
            visible: view.stateName === "InsideInfoZVXErrorState"
            spacing: 10
            NoDataView {
                Layout.fillWidth: true
                pictureHeight: view.noDataPictureHeight
                text: qsTr("Could not load vantix info")
            }
            PrimaryButton {
                objectName: "zvxRetryButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 160
                Layout.preferredHeight: 48
                text: qsTr("Retry")
                // A panel without a visitor asks nothing.
                enabled: view.clientId !== ""
                onClicked: if (view.bloc && view.clientId !== "") view.bloc.add("InsideInfoZVXRequestEvent", { "clientId": view.clientId })
            }
        }

        // The summary: the visitor, the calls, the current page and the UTM values.
        ColumnLayout {
            objectName: "zvxGeneralInfo"
            Layout.fillWidth: true
            visible: view.shown !== null && !view.shown.isEmptyData && view.shown.showGeneralInfo
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Picture { source: view.shown ? view.shown.visitor.flag : "" }
                Label {
                    textFormat: Text.PlainText
                    objectName: "zvxCity"
                    Layout.fillWidth: true
                    text: view.shown ? Helpers.isolated(view.shown.visitor.city) : ""
                    elide: Text.ElideRight
                    font.pixelSize: Styles.fontSizeMedium
                }
                Picture { source: view.shown ? view.shown.visitor.browserIcon : ""; tip: view.shown ? view.shown.visitor.browser : "" }
                Picture { source: view.shown ? view.shown.visitor.osIcon : ""; tip: view.shown ? view.shown.visitor.os : "" }
                // keys: the device names, VX_KEY in ui/app_icons.cpp
                Picture { source: view.shown ? view.shown.visitor.deviceIcon : ""; tip: view.shown ? qsTr(view.shown.visitor.device) : "" }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "zvxCalls"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: Styles.fontSizeMedium
                // Each count with its word in the plural form its number takes (the period is a setting, held as text)
                text: view.shown ? qsTr("%n calls", "", view.shown.forPeriodCalls) + " "
                                   + qsTr("for %n days", "", Number(view.shown.periodInDays)) : ""
            }
            // The page seen last: green while the visitor is on the site.
            Rectangle {
                id: currentPage
                objectName: "zvxCurrentPage"
                readonly property var page: view.shown ? view.shown.currentPage : undefined
                readonly property bool live: view.shown !== null && !!view.st && view.st.isLive === true
                Layout.fillWidth: true
                visible: page !== undefined
                implicitHeight: pageColumn.implicitHeight + 20
                radius: 8
                color: live ? Styles.green : "white"
                border.width: live ? 0 : 1
                border.color: Styles.divider
                ColumnLayout {
                    id: pageColumn
                    x: 10
                    y: 10
                    width: parent.width - 20
                    RowLayout {
                        Layout.fillWidth: true
                        HyperlinkButton {
                            fromData: true
                            objectName: "zvxCurrentPageLink"
                            Layout.fillWidth: true
                            text: currentPage.page ? Helpers.isolated(currentPage.page.title) : ""
                            url: currentPage.page ? currentPage.page.url : ""
                            color: currentPage.live ? "white" : Styles.green
                            enabled: view.offered(url)
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: "visibility"
                            font.family: "Material Icons"
                            font.pixelSize: 18
                            color: currentPage.live ? "white" : Styles.dark
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Rectangle {
                            objectName: "zvxNowBadge"
                            visible: currentPage.live
                            radius: height / 2
                            color: Styles.red
                            implicitWidth: nowText.implicitWidth + 16
                            implicitHeight: nowText.implicitHeight + 6
                            Label {
                                textFormat: Text.PlainText
                                id: nowText
                                anchors.centerIn: parent
                                color: "white"
                                text: qsTr("Now").toUpperCase()
                                font.pixelSize: Styles.fontSizeSmall
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            id: sinceLabel
                            objectName: "zvxPageSince"
                            visible: !currentPage.live
                            // Now minus the view's time: it advances while the panel shows (a long call),
                            // and is written anew on a language switch.
                            property int tick: 0
                            Timer {
                                interval: 10000
                                repeat: true
                                running: sinceLabel.visible && !!currentPage.page
                                onTriggered: sinceLabel.tick++
                            }
                            text: (tick, I18n.language, currentPage.page ? (currentPage.page.startedAt !== undefined
                                                              ? Helpers.timeSince(currentPage.page.startedAt)
                                                              : currentPage.page.started) : "")
                            font.pixelSize: Styles.fontSizeSmall
                            color: Styles.secondaryText
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            textFormat: Text.PlainText
                            text: currentPage.page ? currentPage.page.time : ""
                            font.pixelSize: Styles.fontSizeSmall
                            color: currentPage.live ? "white" : Styles.secondaryText
                        }
                    }
                }
            }
            Rectangle {
                objectName: "zvxNoCurrentPage"
                Layout.fillWidth: true
                visible: view.shown !== null && view.shown.currentPage === undefined
                implicitHeight: 44
                radius: 8
                color: Styles.lightGreen
                Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: qsTr("Last page not available"); font.pixelSize: Styles.fontSizeMedium }
            }
            TwoColumns {
                objectName: "zvxUtm"
                Layout.fillWidth: true
                readonly property var u: view.shown ? view.shown.utm : ({})
                leftCells: ({ [QT_TR_NOOP("Visits")]: u.visits, [QT_TR_NOOP("Term")]: u.term, [QT_TR_NOOP("Referrer")]: u.referral })
                rightCells: ({ [QT_TR_NOOP("Campaign")]: u.campaign, [QT_TR_NOOP("Source")]: u.source, [QT_TR_NOOP("Medium")]: u.medium })
            }
        }

        // The most visited pages of the period.
        ColumnLayout {
            objectName: "zvxTopPages"
            Layout.fillWidth: true
            visible: view.shown !== null && !view.shown.isEmptyData && view.shown.showTopPages
            spacing: 6
            Heading { text: qsTr("Top 5 visited pages") }
            NoPeriodData { visible: view.shown !== null && view.shown.topPages.length === 0 }
            Repeater {
                objectName: "zvxTopPagesRows"
                model: view.shown ? view.shown.topPages : []
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        HyperlinkButton {
                            fromData: true
                            Layout.fillWidth: true
                            text: Helpers.isolated(modelData.title)
                            url: modelData.url
                            fontSize: 14
                            enabled: view.offered(modelData.url)
                        }
                        Label { textFormat: Text.PlainText; text: modelData.date; font.pixelSize: Styles.fontSizeSmall; color: Styles.secondaryText }
                    }
                    ColumnLayout {
                        spacing: 2
                        RowLayout {
                            Layout.alignment: Qt.AlignRight
                            spacing: 2
                            Label { textFormat: Text.PlainText; text: "visibility"; font.family: "Material Icons"; font.pixelSize: 16 }
                            Label { textFormat: Text.PlainText; text: modelData.count; font.pixelSize: Styles.fontSizeSmall }
                        }
                        Label { textFormat: Text.PlainText; Layout.alignment: Qt.AlignRight; text: modelData.time; font.pixelSize: Styles.fontSizeSmall; color: Styles.secondaryText }
                    }
                }
            }
        }

        // Every session of the period, each opening to its page views and calls.
        ColumnLayout {
            objectName: "zvxAllSessions"
            Layout.fillWidth: true
            visible: view.shown !== null && !view.shown.isEmptyData && view.shown.showAllSessions
            spacing: 4
            Heading { text: qsTr("All sessions") }
            NoPeriodData { visible: view.shown !== null && view.shown.sessions.length === 0 }
            Repeater {
                objectName: "zvxSessionRows"
                model: view.shown ? view.shown.sessions : []
                delegate: InsideInfoSessionRow {
                    Layout.fillWidth: true
                    panel: view
                }
            }
        }
    }
}
