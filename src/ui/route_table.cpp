/*
 * Holds the client's named routes in one static table and checks a caller's arguments against it.
 * The table is built on first use and then only read, so the pointers find() returns stay valid
 * while the program runs. Navigation uses find() to look up a name, checkArguments() to accept or
 * refuse the arguments, and pageOf() to get the address to load. The check compares field names,
 * and looks at a value only for the `kind` of one route.
 */
#include "route_table.h"

#include <QSet>

namespace {

// A required field must be a key of the arguments; an optional one is merely known, so that
// passing it is not refused.
RouteField req(const char* name) { return {QString::fromLatin1(name), true}; }
RouteField opt(const char* name) { return {QString::fromLatin1(name), false}; }
QUrl page(const char* path) { return QUrl(QString::fromLatin1(path)); }

// A settings page gets the list's back handler, and the main window's view
// context when it reaches a main-window state machine.
Route settingsPage(const char* name, const char* path) {
  // Both fields are optional, so a settings page can also be opened with no arguments.
  return {QString::fromLatin1(name), QStringLiteral("SettingsPageArgs"), page(path),
          {opt("context"), opt("returnButtonHandler")}};
}

// Each entry gives name, record name, page and fields, in the order of Route's members. Names have
// to be unique, because find() stops at the first match. An empty field list accepts no argument
// at all: "/login" with a `number` is refused as "unknown argument number".
QList<Route> makeTable() {
  return {
      // The root navigator's routes.
      {"/", "", page("qrc:/Voxline/Authentication/SplashPage.qml"), {}},
      {"/login", "", page("qrc:/Voxline/Login/LoginView.qml"), {}},
      {"/core", "", page("qrc:/Voxline/Core/CorePage.qml"), {}},
      // Pushed over the main window with its view context.
      {"CallView", "CallViewArgs", page("qrc:/Voxline/Call/CallView.qml"), {req("context"), opt("number")}},
      {"SettingsView", "ViewContextArgs", page("qrc:/Voxline/Settings/SettingsView.qml"), {req("context")}},
      {"AboutView", "ViewContextArgs", page("qrc:/Voxline/About/AboutView.qml"), {req("context")}},
      {"LicensesView", "ViewContextArgs", page("qrc:/Voxline/About/LicensesView.qml"), {req("context")}},
      {"LicenceDetailPage", "LicenceDetailArgs", page("qrc:/Voxline/About/LicenceDetailPage.qml"),
       {req("context"), opt("title"), opt("licenceText")}},
      {"DebugView", "ViewContextArgs", page("qrc:/Voxline/Debug/DebugView.qml"), {req("context")}},
      settingsPage("ApplicationSettingsView", "qrc:/Voxline/ApplicationSettings/ApplicationSettingsView.qml"),
      settingsPage("NotificationsAndSoundsSettingsView",
                   "qrc:/Voxline/NotificationsAndSoundsSettings/NotificationsAndSoundsSettingsView.qml"),
      settingsPage("VoIPSettingsView", "qrc:/Voxline/VoipSettings/VoIPSettingsView.qml"),
      settingsPage("PowerDialerSettingsView", "qrc:/Voxline/PowerDialerSettings/PowerDialerSettingsView.qml"),
      settingsPage("VantixSettingsView", "qrc:/Voxline/VantixSettings/VantixSettingsView.qml"),
      settingsPage("CallHistorySettings", "qrc:/Voxline/CallHistorySettings/CallHistorySettingsView.qml"),
      settingsPage("MediaSettingsView", "qrc:/Voxline/MediaSettings/MediaSettingsView.qml"),
      // Contacts and CRM.
      {"ContactPageClientView", "ContactPageClientArgs", page("qrc:/Voxline/ContactPageClientAction/ContactPageClientView.qml"),
       {req("client"), opt("crmIntegrationExists"), req("callerContext")}},
      {"ContactPageView", "ContactPageArgs", page("qrc:/Voxline/ContactBook/ContactPageView.qml"),
       {req("employee"), opt("isSelf"), req("callerContext"), opt("transfer"), opt("closeAfterCall")}},
      // `kind` names the record: "add" (AddContactPageClientActionArgs: contactId,
      // contact), "edit" (EditContactPageClientActionArgs: contactId, number) or
      // "create" (CreateContactPageClientActionArgs: client).
      {"ContactPageClientActionView", "ContactPageClientActionArgs",
       page("qrc:/Voxline/ContactPageClientAction/ContactPageClientActionView.qml"),
       {req("kind"), opt("crmIntegrationExists"), opt("isDisabledSave"), opt("parentBloc"), opt("contactId"),
        opt("contact"), opt("number"), opt("client"), req("callerContext")}},
      // The record's contact id is "crmId": a page cannot have a property named "id".
      {"InsideInfoView", "InsideInfoArgs", page("qrc:/Voxline/InsideInfo/InsideInfoView.qml"),
       {req("clientId"), opt("number"), opt("crmId"), opt("leadId"), opt("externalId"), opt("context")}},
      // Messenger.
      {"SMSMessengerDialogChatView", "SMSMessengerDialogChatArgs",
       page("qrc:/Voxline/SMSMessengerDialogChat/SMSMessengerDialogChatView.qml"),
       {req("phone"), opt("clientId"), req("context")}},
      {"MessengerDialogChatView", "MessengerDialogChatArgs",
       page("qrc:/Voxline/MessengerDialogChat/MessengerDialogChatView.qml"),
       {req("dialog"), req("messengerBloc"), req("context")}},
  };
}

const QSet<QString>& actionKinds() {
  static const QSet<QString> kinds{QStringLiteral("add"), QStringLiteral("edit"), QStringLiteral("create")};
  return kinds;
}

}  // namespace

const QList<Route>& RouteTable::all() {
  // A function-local static: C++ builds it once, on the first call, even when several threads ask
  // together.
  static const QList<Route> table = makeTable();
  return table;
}

// An exact, case-sensitive match over the table; null for an unknown name. The pointer belongs to
// the table and is not to be deleted.
const Route* RouteTable::find(const QString& name) {
  for (const Route& r : all())
    if (r.name == name) return &r;
  return nullptr;
}

// The navigator compares a page's address with this one to decide whether to pass the route's name
// and nested arguments, so both uses have to share this function.
QUrl RouteTable::comingSoonPage() { return QUrl(QStringLiteral("qrc:/Voxline/Ui/ComingSoonPage.qml")); }

QUrl RouteTable::pageOf(const Route& route) { return route.page.isEmpty() ? comingSoonPage() : route.page; }

// Reports the first problem only: missing required fields in table order, then unknown keys in the
// map's order. For "CallView", {number} gives "missing argument context", and {context, phone}
// gives "unknown argument phone". Presence is what counts: a required field with a null value
// passes.
QString RouteTable::checkArguments(const Route& route, const QVariantMap& args) {
  QSet<QString> known;
  for (const RouteField& f : route.fields) {
    known.insert(f.name);
    if (f.required && !args.contains(f.name)) return QStringLiteral("missing argument ") + f.name;
  }
  for (auto it = args.cbegin(); it != args.cend(); ++it)
    if (!known.contains(it.key())) return QStringLiteral("unknown argument ") + it.key();
  // The fields each kind depends on are optional in the table, because no single set fits all
  // three; this step asks for them by kind. {kind: "add", contactId, callerContext} passes the
  // general check and is refused here for want of `contact`. Fields of another kind are accepted:
  // "create" with a `number` as well as a `client` passes.
  if (route.name == u"ContactPageClientActionView") {
    const QString kind = args.value(QStringLiteral("kind")).toString();
    if (!actionKinds().contains(kind)) return QStringLiteral("unknown kind ") + kind;
    const bool hasId = args.contains(QStringLiteral("contactId"));
    if (kind == u"add" && (!hasId || !args.contains(QStringLiteral("contact")))) return QStringLiteral("add needs contactId and contact");
    if (kind == u"edit" && !hasId) return QStringLiteral("edit needs contactId");
    if (kind == u"create" && !args.contains(QStringLiteral("client"))) return QStringLiteral("create needs client");
  }
  return {};
}

// False for an unknown name as well as for a route with an empty page; has() tells the two apart.
bool RouteTable::isBuilt(const QString& name) const {
  const Route* r = find(name);
  return r && !r->page.isEmpty();
}

// Lists required and optional fields alike, in table order. An unknown name and a route without
// fields both give an empty list.
QStringList RouteTable::fields(const QString& name) const {
  QStringList out;
  if (const Route* r = find(name))
    for (const RouteField& f : r->fields) out << f.name;
  return out;
}

#include "moc_route_table.cpp"
