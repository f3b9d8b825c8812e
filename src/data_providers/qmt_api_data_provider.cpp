/*
 * Sends a user's online state to the backend as one JSON-RPC call and turns the answer into a
 * bool. A failed request is logged, then rethrown through ApiException for the caller to handle.
 */
#include "data_providers/qmt_api_data_provider.h"

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "env/env.h"

Json QMTAPIDataProvider::params(const QString& projectId, const QString& sip, bool isOnline) {
  Json p = Json::object();
  p["projectId"] = JsonFields::s(projectId);
  p["sip"] = JsonFields::s(sip);
  // The wire field has the opposite sense: isOnline true is sent as qmtOffline false.
  p["qmtOffline"] = !isOnline;
  return p;
}

QCoro::Task<bool> QMTAPIRpcDataProvider::setQmtSipStatus(const QString& projectId, const QString& sip, bool isOnline) {
  AppLogs::d(this, QStringLiteral("setQmtSipStatus: projectId:") + projectId + QStringLiteral(" sip:") + sip +
                       QStringLiteral(" isOnline:") + (isOnline ? QStringLiteral("true") : QStringLiteral("false")));
  try {
    ApiResponse response = co_await apiClient().rpc(QString::fromLatin1(kMethod), Env::zvxBackendApi(), params(projectId, sip, isOnline));
    // An answer without "result" becomes JSON null, which readResult() takes as false.
    co_return readResult(response.data.value("result", Json()));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("setQmtSipStatus"));
    ApiException::rethrow(std::current_exception());
  }
}
