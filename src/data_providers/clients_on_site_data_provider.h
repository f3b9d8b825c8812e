#pragma once
// The visitors on the customer's website now ("getRealtimeUsers" on the
// platform-integration endpoint).
#include <QList>
#include <QCoroTask>

#include "data_providers/bounded_api_data_provider.h"
#include "models/client_on_site.h"

class ClientsOnSiteDataProvider : public BoundedAPIDataProvider {
 public:
  QCoro::Task<QList<ClientOnSite>> getClientOnSiteList(qint64 projectId);
};
