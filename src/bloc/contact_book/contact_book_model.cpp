#include "bloc/contact_book/contact_book_model.h"

#include "bloc/contact_book/contact_book_bloc.h"
#include "i18n/i18n.h"
#include "models/qml_values.h"

namespace {
// Clients by their mini-CRM id (a client not saved yet has none: its place in the list).
QString clientKey(const Client& c) {
  return c.id ? QString::number(*c.id) : QStringLiteral("new-") + c.fullName;
}
}  // namespace

ContactBookModel::ContactBookModel(QObject* parent)
    : QObject(parent),
      _clients({"fullName", "hasPhone", "hasMainContact", "hasAnyContact", "googleClientId"}),
      _employees({"fio", "online", "extensionNumber", "isMe", "lumoId", "initials"}),
      _departments({"name", "extensionNumber", "initials"}) {
  _debounce.setSingleShot(true);
  connect(&_debounce, &QTimer::timeout, this, &ContactBookModel::fireSearch);
  // The department menu's "No department" is written here, in the interface language.
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, &ContactBookModel::apply);
}

QObject* ContactBookModel::blocObject() const { return _bloc; }
ContactBookBloc* ContactBookModel::machine() const { return qobject_cast<ContactBookBloc*>(_bloc.data()); }
std::shared_ptr<const ContactBookLoadedState> ContactBookModel::state() const {
  auto* m = machine();
  return m ? m->loaded() : nullptr;
}

void ContactBookModel::setBloc(QObject* bloc) {
  if (_bloc == bloc) return;
  disconnect(_connection);
  _bloc = bloc;
  if (auto* m = machine()) _connection = connect(m, &bloc::BlocBase::stateChanged, this, &ContactBookModel::onState);
  emit blocChanged();
  apply();
}

void ContactBookModel::onState() {
  // A new state has come: the end of the list may ask for a page again.
  _fetching = false;
  apply();
}

void ContactBookModel::apply() {
  if (const auto s = state()) {
    const ContactBook& book = s->contactBook;
    // The clients are shown only while they are the answer to the field's text.
    if (s->search == effectiveSearch(_searchText) || _searchText.isEmpty())
      _clients.setRows(KeyedListModel::rowsOf(book.clientsData.clients, clientKey));
    // Staff and departments follow the field at once (they are filtered here, not on the service).
    const QString local = effectiveSearch(_searchText);
    showStaff(*s, local);
    _departments.setRows(
        KeyedListModel::rowsOf(book.getDepartment(local), [](const Department& d) { return d.id; }));
    QVariantList all;
    for (const Department& d : book.departments)
      all << QVariantMap{{QStringLiteral("id"), d.id}, {QStringLiteral("name"), d.name}};
    all << QVariantMap{{QStringLiteral("id"), QStringLiteral("none")}, {QStringLiteral("name"), VX_TR("No department")}};
    if (all != _allDepartments) {
      _allDepartments = std::move(all);
      emit allDepartmentsChanged();
    }
  }
  emit changed();
}

void ContactBookModel::showStaff(const ContactBookLoadedState& s, const QString& search) {
  const QList<Employee>& staff = s.contactBook.employees;
  const StaffFilter filter{search, s.onlyOnline, s.onlyDepartments};
  // The same list (shared with the last state's, or equal to it) under the same filter: the rows stand.
  const bool sameStaff = _staff == staff;
  if (sameStaff && _staffShownFor == filter) return;
  if (!sameStaff) {
    // A new list: the rows of employees that did not change are kept, the others made again.
    QHash<QString, StaffRow> rows;
    rows.reserve(staff.size());
    for (const Employee& e : staff) {
      if (rows.contains(e.staffId)) continue;  // a staff id seen twice keeps its first row
      const auto was = _staffRows.constFind(e.staffId);
      if (was != _staffRows.cend() && was->employee == e) {
        rows.insert(e.staffId, *was);
      } else {
        rows.insert(e.staffId, {e, toVariantMap(e)});
        ++_staffRowsMade;
      }
    }
    _staffRows = std::move(rows);
    _staff = staff;
  }
  QList<KeyedListModel::Row> shown;
  const QList<Employee> listed = s.contactBook.getEmployees(search, s.onlyOnline, s.onlyDepartments);
  shown.reserve(listed.size());
  for (const Employee& e : listed) shown.push_back({e.staffId, _staffRows.value(e.staffId).value});
  _employees.setRows(std::move(shown));
  _staffShownFor = filter;
}

QString ContactBookModel::effectiveSearch(const QString& text) { return text.size() >= 3 ? text : QString(); }

void ContactBookModel::setSearchText(const QString& text) {
  if (text == _searchText) return;
  _searchText = text;
  emit searchTextChanged();
  const QString target = effectiveSearch(text);
  // The book's search also after a failure (the machine keeps the one it was asked for).
  auto* m = machine();
  if (text.isEmpty() || text.size() >= 3 || (m && !m->search().isEmpty())) {
    _pendingSearch = target;
    _debounce.start(_debounceMs);
  } else {
    _debounce.stop();
  }
  apply();
}

void ContactBookModel::fireSearch() {
  auto* m = machine();
  if (!m || m->isClosed()) return;
  const auto s = state();
  // The book already shows it: nothing to ask (an unchanged search would only reload).
  if (s && s->search == _pendingSearch) return;
  ++_searchesSent;
  m->add<ContactBookClientsSearchEvent>(_pendingSearch);
}

bool ContactBookModel::loaded() const { return state() != nullptr; }
bool ContactBookModel::hasMoreClients() const {
  const auto s = state();
  return s && s->contactBook.clientsData.hasMore();
}
double ContactBookModel::totalClients() const {
  const auto s = state();
  return s ? double(s->contactBook.clientsData.totalItems) : 0;
}
QString ContactBookModel::search() const {
  const auto s = state();
  return s ? s->search : QString();
}
bool ContactBookModel::clientsShown() const {
  const auto s = state();
  return s && (s->search == effectiveSearch(_searchText) || _searchText.isEmpty());
}
bool ContactBookModel::onlyOnline() const {
  const auto s = state();
  return !s || s->onlyOnline;
}
QStringList ContactBookModel::onlyDepartments() const {
  const auto s = state();
  return s ? s->onlyDepartmentsList() : QStringList();
}
bool ContactBookModel::crmIntegrationExists() const {
  const auto s = state();
  return s && s->crmIntegrationExists;
}
QString ContactBookModel::extensionNumber() const {
  const auto s = state();
  return s ? s->extensionNumber : QString();
}
QString ContactBookModel::host() const {
  const auto s = state();
  return s ? s->host : QString();
}

bool ContactBookModel::fetchNextPage() {
  auto* m = machine();
  if (_fetching || !m) return false;
  if (!m->loadNextPage()) return false;
  _fetching = true;
  emit changed();
  return true;
}

void ContactBookModel::setOnlyOnline(bool on) {
  if (auto* m = machine()) m->add<ContactBookOnlineFilterEvent>(on);
}

void ContactBookModel::setDepartment(const QString& id, bool on) {
  auto* m = machine();
  if (!m) return;
  if (on)
    m->add<ContactBookAddDepartmentFilterEvent>(id);
  else
    m->add<ContactBookRemoveDepartmentFilterEvent>(id);
}

void ContactBookModel::reload() {
  if (auto* m = machine()) m->add<ContactBookLoadEvent>();
}

#include "moc_contact_book_model.cpp"
