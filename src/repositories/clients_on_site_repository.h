/*
 * Offers one visitor list by two routes, a plain task and a read that goes through the
 * CallbackCache member and can take a callback.
 */
#pragma once
// The visitors on the site now, through a 5-second cache.
#include <QList>
#include <QCoroTask>

#include <memory>

#include "data_providers/clients_on_site_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "services/callback_cache.h"

class ClientsOnSiteRepository {
 public:
  ClientsOnSiteRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                          std::shared_ptr<ClientsOnSiteDataProvider> clientsOnSiteDataProvider);

  QCoro::Task<QList<ClientOnSite>> getClientsOnSiteList();
  // The callback defaults to an empty one, so a caller that only wants the awaited list can leave
  // it out.
  QCoro::Task<QList<ClientOnSite>> getCachedClientsOnSite(UpdateCallback<QList<ClientOnSite>> onDeferredDone = {});
  void dispose();

  void setClock(std::function<qint64()> clock) { _cache.setClock(std::move(clock)); }

 private:
  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<ClientsOnSiteDataProvider> _clientsOnSiteDataProvider;
  CallbackCache<QList<ClientOnSite>> _cache;
};
