/*
 * Loads employees and departments through two providers and lists those that have an extension
 * number. load() starts a detached coroutine, which hands a ContactBook or an error text to a
 * callback; the callback rebuilds _all, and apply() derives from it and the search text the _rows
 * a view reads. Typing a search therefore filters what is loaded and sends no request.
 */
#include "call_contacts_model.h"

#include <QPointer>

#include "app/app_logs.h"
#include "base/async.h"
#include "models/employee.h"
#include "data_providers/employees_api_data_provider.h"
#include "repositories/user_repository.h"
#include "repositories/repository_list.h"

namespace {

// The sheets list employees and departments only; the mini-CRM clients are not asked for.
QCoro::Task<> loadInto(QPointer<CallContactsModel> model, std::shared_ptr<bool> alive,
                       std::function<void(const ContactBook*, const QString&)> done) {
  // The book is delivered whole or not at all: if the departments fail, the employees already
  // fetched are dropped and only the error is passed on.
  try {
    const std::optional<User> user = RepositoryList::instance().userRepository().getUser();
    if (!user) throw std::runtime_error("no user");
    auto employeesProvider = std::make_shared<EmployeesAPIDataProvider>();
    auto departmentsProvider = std::make_shared<DepartmentsDataProvider>();
    ContactBook book;
    book.employees = co_await employeesProvider->getEmployeesList(user->id, user->zvxSip, user->kongAuthKey, user->staffId);
    book.departments = co_await departmentsProvider->getDepartmentsList(user->id, user->zvxSip, user->kongAuthKey);
    // The callback holds the model's plain `this`, so it may run only if the model still exists
    // after the two waits.
    if (*alive && model) done(&book, QString());
  } catch (...) {
    const QString error = vx::currentExceptionText();
    AppLogs::e("CallContactsModel", QStringLiteral("load"), error);
    if (*alive && model) done(nullptr, error);
  }
}

}  // namespace

CallContactsModel::CallContactsModel(QObject* parent) : QAbstractListModel(parent) {}

CallContactsModel::~CallContactsModel() { *_alive = false; }

// A flat list: a valid parent is a row, and rows have no children.
int CallContactsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant CallContactsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const Row& r = _rows[index.row()];
  switch (role) {
    case NameRole: return r.name;
    case NumberRole: return r.number;
    case KindRole: return r.kind;
    default: return {};
  }
}

QHash<int, QByteArray> CallContactsModel::roleNames() const {
  return {{NameRole, "name"}, {NumberRole, "number"}, {KindRole, "kind"}};
}

void CallContactsModel::setSearch(const QString& s) {
  if (s == _search) return;
  _search = s;
  emit searchChanged();
  apply();
}

void CallContactsModel::load() {
  if (_loading || !RepositoryList::isBuilt()) return;
  // Set before the coroutine starts: with no user it fails before its first wait, and the callback
  // then clears the flag within this very call.
  _loading = true;
  // The error has no signal of its own and is announced by loadingChanged, so it is cleared before
  // that is emitted.
  _error.clear();
  emit loadingChanged();
  vx::detach(loadInto(QPointer<CallContactsModel>(this), _alive, [this](const ContactBook* book, const QString& error) {
    _loading = false;
    _error = error;
    // Without a book, _all keeps the rows of the last successful load.
    if (book) {
      _all.clear();
      for (const Employee& e : book->employees)
        if (!e.extensionNumber.isEmpty()) _all.push_back({e.fio, e.extensionNumber, QStringLiteral("employee")});
      for (const Department& d : book->departments)
        if (!d.extensionNumber.isEmpty()) _all.push_back({d.name, d.extensionNumber, QStringLiteral("department")});
    }
    apply();
    emit loadingChanged();
  }), QStringLiteral("CallContactsModel::load"));
}

// Resets the whole list instead of tracking single rows. A search of " 10 " is trimmed to "10" and
// keeps the numbers 10 and 210 as well as names containing it; a blank search keeps all rows.
void CallContactsModel::apply() {
  beginResetModel();
  _rows.clear();
  const QString s = _search.trimmed();
  for (const Row& r : _all)
    if (s.isEmpty() || r.name.contains(s, Qt::CaseInsensitive) || r.number.contains(s)) _rows.push_back(r);
  endResetModel();
}
