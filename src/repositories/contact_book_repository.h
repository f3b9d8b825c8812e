#pragma once
// The contact book: the project's staff and departments and one page of the
// mini-CRM clients, fetched together, and the last book in a 5-second cache.
// Only the plain first page without a search may go through the cache: it
// ignores the arguments of later reads.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

#include "data_providers/employees_api_data_provider.h"
#include "models/employee.h"
#include "repositories/mini_crm_repository.h"
#include "services/callback_cache.h"

class ContactBookRepository : public MiniCrmRepository {
 public:
  ContactBookRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                        std::shared_ptr<EmployeesAPIDataProvider> employeesAPIDataProvider,
                        std::shared_ptr<DepartmentsDataProvider> departmentsDataProvider,
                        std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider);

  // With currentClientsData the new page's clients follow the given ones.
  // Lists given from a store are used instead of asking for them.
  QCoro::Task<ContactBook> getContactBookData(QString search = {}, qint64 page = 1,
                                              std::optional<ClientsData> currentClientsData = std::nullopt,
                                              std::optional<QList<Department>> departmentsFromStore = std::nullopt,
                                              std::optional<QList<Employee>> employeesFromStore = std::nullopt);
  QCoro::Task<ContactBook> getCachedContactBookData(QString search = {}, qint64 page = 1,
                                                    std::optional<ClientsData> currentClientsData = std::nullopt,
                                                    UpdateCallback<ContactBook> onDeferredDone = {});
  // True once the client is deleted.
  QCoro::Task<bool> removeClientContact(QString clientId);
  void dispose();

  void setClock(std::function<qint64()> clock) { _cache.setClock(std::move(clock)); }

 private:
  QCoro::Task<QList<Employee>> _getEmployeesList();
  QCoro::Task<QList<Department>> _getDepartmentsList();
  QCoro::Task<ClientsData> _getClientsList(qint64 page, QString search);
  static QCoro::Task<bool> removeAndAnswer(std::shared_ptr<MiniCrmAPIDataProvider> provider, User user, QString clientId);

  std::shared_ptr<EmployeesAPIDataProvider> _employeesAPIDataProvider;
  std::shared_ptr<DepartmentsDataProvider> _departmentsDataProvider;
  CallbackCache<ContactBook> _cache;
};
