/*
 * Builds a contact book from three tasks that run side by side and fails as a whole when one of
 * them fails. Staff and departments are requested with fields of the stored user, while client
 * calls go through withAccess of the base class, which supplies the user they run with. The cached
 * read wraps the same fetch in a closure and hands it to the cache, so a direct read neither
 * consults nor fills that cache.
 */
#include "repositories/contact_book_repository.h"

namespace {

const char* kContactBookRepositoryTag = "ContactBookRepository";

// Wraps a value already at hand in a task, so getContactBookData can await a supplied list and a
// real request in the same way.
template <class T>
QCoro::Task<T> ready(T value) {
  co_return value;
}

// Awaits a started task and keeps its failure instead of throwing it.
template <class T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T>& task, std::exception_ptr& failure) {
  try {
    T value = co_await task;
    co_return value;
  } catch (...) {
    // Only the first failure is kept: when departments and clients both fail, the caller sees the
    // error of the departments, because that task is settled first.
    if (!failure) failure = std::current_exception();
  }
  co_return std::nullopt;
}

}  // namespace

ContactBookRepository::ContactBookRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                             std::shared_ptr<EmployeesAPIDataProvider> employeesAPIDataProvider,
                                             std::shared_ptr<DepartmentsDataProvider> departmentsDataProvider,
                                             std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider)
    : MiniCrmRepository(std::move(userDataProvider), std::move(miniCrmAPIDataProvider)),
      _employeesAPIDataProvider(std::move(employeesAPIDataProvider)),
      _departmentsDataProvider(std::move(departmentsDataProvider)) {}

QCoro::Task<QList<Employee>> ContactBookRepository::_getEmployeesList() {
  // storedUser() throws when nobody is signed in. Inside a coroutine that error surfaces when the
  // task is awaited, which is where settle catches it.
  const User user = storedUser();
  co_return co_await _employeesAPIDataProvider->getEmployeesList(user.id, user.zvxSip, user.kongAuthKey, user.staffId);
}

QCoro::Task<QList<Department>> ContactBookRepository::_getDepartmentsList() {
  const User user = storedUser();
  co_return co_await _departmentsDataProvider->getDepartmentsList(user.id, user.zvxSip, user.kongAuthKey);
}

QCoro::Task<ClientsData> ContactBookRepository::_getClientsList(qint64 page, QString search) {
  // An account without a mini-CRM token (the service sends null) has no clients
  // to show; the employees and departments still load.
  if (!storedUser().apiToken) {
    AppLogs::w(kContactBookRepositoryTag, QStringLiteral("getContactBookData: the account has no mini-CRM token (\"apiToken\" is null): no clients"));
    ClientsData none;
    // Both page numbers are the requested one: page 1 gives currentPage 1 and nextPage 1, so the
    // result points to no later page.
    none.currentPage = page;
    none.nextPage = page;
    co_return none;
  }
  auto provider = _miniCrmAPIDataProvider;
  // The call is a local: a closure temporary kept across co_await is miscompiled by g++ 12.
  const std::function<QCoro::Task<ClientsData>(User)> call = [provider, page, search](User user) {
    return provider->getClientsList(page, search, std::move(user));
  };
  co_return co_await withAccess<ClientsData>(call);
}

QCoro::Task<ContactBook> ContactBookRepository::getContactBookData(QString search, qint64 page,
                                                                   std::optional<ClientsData> currentClientsData,
                                                                   std::optional<QList<Department>> departmentsFromStore,
                                                                   std::optional<QList<Employee>> employeesFromStore) {
  // The three requests run together (tasks start when they are made).
  QCoro::Task<QList<Department>> departments = departmentsFromStore ? ready(*departmentsFromStore) : _getDepartmentsList();
  QCoro::Task<QList<Employee>> employees = employeesFromStore ? ready(*employeesFromStore) : _getEmployeesList();
  QCoro::Task<ClientsData> clients = _getClientsList(page, search);
  std::exception_ptr failure;
  // All three tasks are settled before anything is thrown, so no request of this call is still
  // running when the caller sees the error.
  std::optional<QList<Department>> d = co_await settle(departments, failure);
  std::optional<QList<Employee>> e = co_await settle(employees, failure);
  std::optional<ClientsData> c = co_await settle(clients, failure);
  if (failure) std::rethrow_exception(failure);
  // Past the rethrow each optional holds a value, because settle returns nullopt only after a
  // failure was recorded.
  ClientsData data = *c;
  // With 20 clients passed in and 10 on the new page, the book holds 30, the older 20 first.
  if (currentClientsData) data = data.copyWith(currentClientsData->clients + data.clients);
  ContactBook book;
  book.employees = *e;
  book.departments = *d;
  book.clientsData = data;
  co_return book;
}

QCoro::Task<ContactBook> ContactBookRepository::getCachedContactBookData(QString search, qint64 page,
                                                                         std::optional<ClientsData> currentClientsData,
                                                                         UpdateCallback<ContactBook> onDeferredDone) {
  AppLogs::d(kContactBookRepositoryTag, QStringLiteral("getCachedContactBookData: onlyOnline: search:%1 page:%2").arg(search).arg(page));
  // The arguments are copied into the closure, but the repository is held as a bare pointer, so it
  // must be alive whenever the cache runs the fetch. No store lists are passed on, so a cached
  // read requests staff and departments itself.
  const CallbackCache<ContactBook>::Fetch fetch = [this, search, page, currentClientsData]() {
    return getContactBookData(search, page, currentClientsData);
  };
  co_return co_await _cache.get(fetch, onDeferredDone);
}

// Static, with parameters by value: the provider, user and id live in this coroutine's own frame
// until the deletion ends, whatever happens to the closure that started it. A failed deletion
// leaves as an exception, so false is never returned.
QCoro::Task<bool> ContactBookRepository::removeAndAnswer(std::shared_ptr<MiniCrmAPIDataProvider> provider, User user, QString clientId) {
  co_await provider->removeClientContact(user, clientId);
  co_return true;
}

QCoro::Task<bool> ContactBookRepository::removeClientContact(QString clientId) {
  auto provider = _miniCrmAPIDataProvider;
  const std::function<QCoro::Task<bool>(User)> call = [provider, clientId](User user) {
    return removeAndAnswer(provider, std::move(user), clientId);
  };
  co_return co_await withAccess<bool>(call);
}

void ContactBookRepository::dispose() {
  AppLogs::d(kContactBookRepositoryTag, QStringLiteral("dispose"));
  // Only the cache is closed here; the data providers are shared pointers and are left alone.
  _cache.dispose();
}
