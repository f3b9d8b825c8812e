/*
 * Asks the backend how the running build stands and reduces the answer to one word. The build's
 * details go out as JSON-RPC parameters; false comes back as "none", an object as its severity,
 * and anything else counts as an error that is logged and rethrown.
 */
#include "data_providers/zvx_version_api_data_provider.h"

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "env/env.h"
#include "models/json_fields.h"

// The strings are taken by value, so the coroutine owns them for its whole life, even after the
// caller's own are gone.
QCoro::Task<QString> ZVXVersionAPIDataProvider::checkZVXVersion(QString appName, QString branchName, QString version,
                                                                QString commitHash, QString platform) {
  AppLogs::d(this, QStringLiteral("checkZVXVersion: appName:") + appName + QStringLiteral(" branchName:") + branchName +
                       QStringLiteral(" version:") + version + QStringLiteral(" commitHash:") + commitHash +
                       QStringLiteral(" platform:") + platform);
  try {
    Json params = Json::object();
    params["appName"] = appName.toStdString();
    params["branchName"] = branchName.toStdString();
    params["version"] = version.toStdString();
    params["commitHash"] = commitHash.toStdString();
    params["platform"] = platform.toStdString();
    ApiResponse response = co_await apiClient().rpc(QStringLiteral("checkVersion"), Env::zvxBackendApi(), params);
    // A missing "result" becomes null, which is neither false nor an object and so ends in the
    // exception below.
    const Json result = response.data.contains("result") ? response.data["result"] : Json();
    // Only false means "none"; a plain true falls through to the type check and throws.
    if (result.is_boolean() && !result.get<bool>()) co_return QStringLiteral("none");
    if (!result.is_object()) throw JsonReadError("checkVersion: the result is neither false nor an object");
    co_return JsonFields::text(result, "severity");
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("checkZVXVersion"));
    ApiException::rethrow(std::current_exception());
  }
}
