// The contacts, CRM and call-history repositories of the repository list.
// Each is made on its first lookup with API data providers of its own; the
// visitors-on-site provider is made with the group.
#include "data_providers/call_history_data_provider.h"
#include "data_providers/clients_on_site_data_provider.h"
#include "data_providers/employees_api_data_provider.h"
#include "data_providers/inside_info_api_data_provider.h"
#include "data_providers/mini_crm_api_data_provider.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/contact_book_repository.h"
#include "repositories/inside_info_repository.h"
#include "repositories/mini_crm_repository.h"
#include "repositories/repository_list.h"

// Defined only in this file. The list holds it by shared_ptr, whose deleter is fixed by
// make_shared in contacts(), so other files compile without this definition; a unique_ptr member
// would need it wherever the list is constructed or destroyed.
struct RepositoryList::ContactsRepositories {
  // Initialised with the struct, so looking up any repository of this group creates it, even if
  // clientsOnSiteRepository() is never called.
  std::shared_ptr<ClientsOnSiteDataProvider> clientsOnSiteDataProvider = std::make_shared<ClientsOnSiteDataProvider>();
  std::unique_ptr<MiniCrmRepository> miniCrm;
  std::unique_ptr<ContactBookRepository> contactBook;
  std::unique_ptr<InsideInfoRepository> insideInfo;
  std::unique_ptr<CallHistoryRepository> callHistory;
  std::unique_ptr<ClientsOnSiteRepository> clientsOnSite;
};

// The lookups below all go through here, so the group appears with the first of them and its
// repository pointers start empty.
RepositoryList::ContactsRepositories& RepositoryList::contacts() {
  if (!_contacts) _contacts = std::make_shared<ContactsRepositories>();
  return *_contacts;
}

MiniCrmRepository& RepositoryList::miniCrmRepository() {
  auto& c = contacts();
  if (!c.miniCrm) c.miniCrm = std::make_unique<MiniCrmRepository>(_user, std::make_shared<MiniCrmAPIDataProvider>());
  return *c.miniCrm;
}

// The mini-CRM provider made here is not the one miniCrmRepository() uses; the stored user is
// common to both.
ContactBookRepository& RepositoryList::contactBookRepository() {
  auto& c = contacts();
  if (!c.contactBook)
    c.contactBook = std::make_unique<ContactBookRepository>(_user, std::make_shared<EmployeesAPIDataProvider>(),
                                                            std::make_shared<DepartmentsDataProvider>(),
                                                            std::make_shared<MiniCrmAPIDataProvider>());
  return *c.contactBook;
}

// Besides _user it gets _settings, the same provider object that SettingsRepository writes
// through.
InsideInfoRepository& RepositoryList::insideInfoRepository() {
  auto& c = contacts();
  if (!c.insideInfo)
    c.insideInfo = std::make_unique<InsideInfoRepository>(_user, _settings, std::make_shared<InsideInfoAPIDataProvider>(),
                                                          std::make_shared<MiniCrmAPIDataProvider>());
  return *c.insideInfo;
}

CallHistoryRepository& RepositoryList::callHistoryRepository() {
  auto& c = contacts();
  if (!c.callHistory)
    c.callHistory = std::make_unique<CallHistoryRepository>(_user, _settings, std::make_shared<CallHistoryDataProvider>());
  return *c.callHistory;
}

// Hands over the provider the group already holds instead of making one, so the group and the
// repository refer to the same object.
ClientsOnSiteRepository& RepositoryList::clientsOnSiteRepository() {
  auto& c = contacts();
  if (!c.clientsOnSite) c.clientsOnSite = std::make_unique<ClientsOnSiteRepository>(_user, c.clientsOnSiteDataProvider);
  return *c.clientsOnSite;
}
