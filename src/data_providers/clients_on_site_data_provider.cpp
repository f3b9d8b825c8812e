/*
 * Asks the service for a project's current site visitors and converts the answer into a typed
 * list. No visitors gives an empty list, while a failed request or an answer of the wrong shape is
 * logged and passed to ApiException::rethrow.
 */
#include "data_providers/clients_on_site_data_provider.h"

#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "models/answer_fields.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

QCoro::Task<QList<ClientOnSite>> ClientsOnSiteDataProvider::getClientOnSiteList(qint64 projectId) {
  AppLogs::d("ClientsOnSiteDataProvider", QStringLiteral("getClientOnSiteList: projectId:") + QString::number(projectId));
  try {
    Json params = Json::object();
    params["projectId"] = projectId;
    ApiResponse r = co_await apiClient().rpc(QStringLiteral("getRealtimeUsers"), Env::platformIntegration(), params);
    const Json& result = af::member(af::object(r.data), "result");
    // The service writes "no visitors" as null, {} or [].
    if (result.is_null() || ((result.is_object() || result.is_array()) && result.empty())) co_return QList<ClientOnSite>();
    // Visitors are read as the members of an object. The empty forms have to be sorted out above,
    // since null and [] are not objects and do not belong in this read.
    co_return af::readEach<ClientOnSite>(af::object(result), "getClientOnSiteList", [](const Json& j) { return ClientOnSite::fromJson(j); });
  } catch (...) {
    AppLogs::e("ClientsOnSiteDataProvider", QStringLiteral("getClientOnSiteList"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}
