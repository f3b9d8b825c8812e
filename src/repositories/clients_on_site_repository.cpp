/*
 * Loads the clients on the site for the signed-in user's id, either directly or through a cache
 * that uses the direct getter as its fetch function.
 */
#include "repositories/clients_on_site_repository.h"

#include "api/api_exception.h"

namespace {
const char* kClientsOnSiteRepositoryTag = "ClientsOnSiteRepository";
}

ClientsOnSiteRepository::ClientsOnSiteRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                                 std::shared_ptr<ClientsOnSiteDataProvider> clientsOnSiteDataProvider)
    : _userDataProvider(std::move(userDataProvider)), _clientsOnSiteDataProvider(std::move(clientsOnSiteDataProvider)) {}

QCoro::Task<QList<ClientOnSite>> ClientsOnSiteRepository::getClientsOnSiteList() {
  AppLogs::d(kClientsOnSiteRepositoryTag, QStringLiteral("getClientsOnSiteList"));
  // Read on each fetch and not kept, so a fetch after a new sign-in asks with the new user's id.
  const std::optional<User> user = _userDataProvider->getUser();
  if (!user) throw UnauthorizedRequest();  // nobody is signed in
  co_return co_await _clientsOnSiteDataProvider->getClientOnSiteList(user->id);
}

QCoro::Task<QList<ClientOnSite>> ClientsOnSiteRepository::getCachedClientsOnSite(UpdateCallback<QList<ClientOnSite>> onDeferredDone) {
  AppLogs::d(kClientsOnSiteRepositoryTag, QStringLiteral("getCachedClientsOnSite"));
  // Captures a bare `this`, so the repository has to stay alive while a fetch runs.
  const CallbackCache<QList<ClientOnSite>>::Fetch fetch = [this]() { return getClientsOnSiteList(); };
  co_return co_await _cache.get(fetch, onDeferredDone);
}

void ClientsOnSiteRepository::dispose() {
  AppLogs::d(kClientsOnSiteRepositoryTag, QStringLiteral("dispose"));
  _cache.dispose();
}
