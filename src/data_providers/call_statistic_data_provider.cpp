/*
 * Sends one flag request for a SIP login and project and reduces the answer to a bool. A failure
 * is logged and rethrown, so false means that the service answered, but not with the expected
 * text.
 */
#include "data_providers/call_statistic_data_provider.h"

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "env/env.h"
#include "models/json_fields.h"

QCoro::Task<bool> CallStatisticDataProvider::setZVXCallStatisticRedis(QString sip, QString projectId) {
  AppLogs::d(this, QStringLiteral("setZVXCallStatisticRedis: sipName:") + sip + QStringLiteral(" projectId:") + projectId);
  try {
    Json params = Json::object();
    params["sip"] = sip.toStdString();
    params["projectId"] = projectId.toStdString();
    params["isZVXApp"] = true;
    ApiResponse response =
        co_await apiClient().rpc(QStringLiteral("setVoxlineCallStatisticsRedis"), Env::zvxBackendApi(), params);
    // Without a "result" member this is JSON null, which leads to false and not to an error.
    const Json result = response.data.contains("result") ? response.data["result"] : Json();
    // The type is tested first because get() throws on a non-string. The comparison is exact: "ok"
    // or true gives false.
    co_return result.is_string() && result.get<std::string>() == "OK";
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("setZVXCallStatisticRedis"));
    ApiException::rethrow(std::current_exception());
  }
}
