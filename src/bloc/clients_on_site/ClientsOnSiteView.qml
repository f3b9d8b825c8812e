import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui
import Voxline.ClientsOnSite
import Voxline.Call
import Voxline.ContactBook
import Voxline.CallHistory

// The clients-on-site page: the visitors on the customer's website now, with
// their name or number, the page they are on, the length of their session
// and a call button; a row opens to the action row of its number.
// Properties: context (the main window's view context: voipBloc, navigator).
Item {
    id: view
    objectName: "ClientsOnSiteView"
    property var context: null
    // What the pages opened from a row find in the context they are given.
    readonly property var navigator: context ? context.navigator : null
    readonly property var bloc: provider.bloc
    readonly property string stateName: bloc ? bloc.stateName : ""
    readonly property var st: bloc ? bloc.state : null
    property string builtState: ""
    property string openKey: ""

    BlocProvider {
        id: provider
        type: "ClientsOnSiteBloc"
        context: view.context
        onBlocChanged: if (bloc) bloc.add("ClientsOnSiteLoadEvent", {})
    }
    ClientsOnSiteModel { id: visitors; bloc: view.bloc }
    // The row buttons' telephony, as the contact book's rows call: the one dial form, the visitor id.
    readonly property alias tileActions: calls
    TileActions { id: calls; voipBloc: view.context ? view.context.voipBloc : null }


    onStChanged: {
        if (view.stateName === "ClientsOnSiteErrorState" && view.builtState !== "ClientsOnSiteErrorState") {
            const message = view.st.message
            Qt.callLater(function() { SnackBarAlert.show(view, message) })
        }
        view.builtState = view.stateName
    }

    LoadingView {
        anchors.fill: parent
        visible: view.stateName === "ClientsOnSiteLoadingState" || view.stateName === ""
    }
    ErrorPage {
        objectName: "clientsOnSiteError"
        anchors.fill: parent
        visible: view.stateName === "ClientsOnSiteErrorState"
        message: view.st && view.st.message !== undefined ? view.st.message : ""
        onReload: if (view.bloc) view.bloc.add("ClientsOnSiteLoadEvent", {})
    }
    EmptyPage {
        objectName: "clientsOnSiteEmpty"
        anchors.fill: parent
        visible: view.stateName === "ClientsOnSiteLoadedState" && visitors.count === 0
        text: QT_TR_NOOP("Everyone is resting.")
    }
    ListView {
        id: rows
        objectName: "clientsOnSiteRows"
        anchors.fill: parent
        visible: view.stateName === "ClientsOnSiteLoadedState" && visitors.count > 0
        clip: true
        model: visitors
        ScrollBar.vertical: ScrollBar {}
        delegate: VisitorRow {
            width: rows.width
            open: view.openKey !== "" && view.openKey === key
            page: view
            onToggled: view.openKey = view.openKey === key ? "" : key
        }
    }
}
