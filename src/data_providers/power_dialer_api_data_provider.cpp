/*
 * Fetches a staff member's campaign row and acknowledges a row with its call status. Both
 * operations set the user's headers on the client, send one request, raise a failed answer's
 * exception and check the JSON before reading it. Failures are logged and passed on unchanged.
 */
#include "data_providers/power_dialer_api_data_provider.h"

#include "api/endpoint_roles.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "services/transformer_helper.h"
#include "services/url_parts.h"

using Json = nlohmann::ordered_json;

namespace {

const char* kPowerDialerApiDataProviderTag = "PowerDialerAPIDataProvider";

// A JSON null or a value of another type becomes an empty string, so optional fields can be read
// without a type error.
QString text(const Json& j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString(); }

// The project id and the key go on the client before each request (and stay there).
void setHeaders(ApiClient& client, const User& user) {
  client.setHeaders(endpoint_roles::powerDialer(QString::number(user.id), user.kongAuthKey));
}

}  // namespace

PowerDialerAPIDataProvider::PowerDialerAPIDataProvider() = default;

QCoro::Task<PowerDialer> PowerDialerAPIDataProvider::getPowerDialerData(User user) {
  AppLogs::d(kPowerDialerApiDataProviderTag, QStringLiteral("getPowerDialerData: staffId: ") + QString::number(user.staffId));
  try {
    setHeaders(apiClient(), user);
    const QString url = url_parts::join(Env::powerDialer(), QStringLiteral("/campaign-rows/staffs/") + QString::number(user.staffId));
    ApiResponse r = co_await apiClient().get(url);
    if (!r.isCompleted()) r.exception->raise();
    const Json& d = r.data;
    // The order matters: each member is tested for presence before it is indexed, because indexing
    // a const JSON object with a missing key is undefined behaviour. The row, its integer id and
    // the last-number flag are required; without them there is no usable result.
    if (!d.is_object() || !d.contains("campaignRow") || !d["campaignRow"].is_object() || !d.contains("isLastNumber") ||
        !d["isLastNumber"].is_boolean() || !d["campaignRow"].contains("id") || !d["campaignRow"]["id"].is_number_integer())
      throw FormatException();
    const Json& row = d["campaignRow"];
    PowerDialer p;
    p.id = row["id"].get<qint64>();
    // The phone number and "fio" are optional. A missing key yields JSON null here, which ends as
    // an empty string, just as a value of the wrong type does.
    const Json phone = row.value("phone_number", Json());
    p.phoneNumber = phone.is_string() ? TransformerHelper::clearedPhoneNumber(text(phone)) : QString();
    p.isLastNumber = d["isLastNumber"].get<bool>();
    p.fio = text(row.value("fio", Json()));
    co_return p;
  } catch (...) {
    AppLogs::e(kPowerDialerApiDataProviderTag, QStringLiteral("getPowerDialerData"), vx::currentExceptionText());
    throw;
  }
}

QCoro::Task<bool> PowerDialerAPIDataProvider::postCallCompletionStatus(qint64 campaignRowId,
                                                                      PowerDialerCallCompletionStatus status, User user) {
  const QString name = powerDialerCallCompletionStatusName(status);
  AppLogs::d(kPowerDialerApiDataProviderTag, QStringLiteral("postCallCompletionStatus: campaignRowId: ") + QString::number(campaignRowId) +
                       QStringLiteral(", status: ") + name);
  try {
    setHeaders(apiClient(), user);
    // The status is sent as the last path segment and the body stays an empty object: row 42 is
    // acknowledged at /campaign-rows/42/ack/ followed by the status name.
    const QString url = url_parts::join(Env::powerDialer(),
                                        QStringLiteral("/campaign-rows/") + QString::number(campaignRowId) + QStringLiteral("/ack/") + name);
    ApiResponse r = co_await apiClient().post(url, Json::object());
    if (!r.isCompleted()) r.exception->raise();
    if (!r.data.is_object() || !r.data.contains("success"))
      throw FormatException();
    // Compares with the JSON boolean, so 1 or "true" count as false and do not throw. Only an
    // answer without "success" is a format error.
    co_return r.data["success"] == true;
  } catch (...) {
    AppLogs::e(kPowerDialerApiDataProviderTag, QStringLiteral("postCallCompletionStatus"), vx::currentExceptionText());
    throw;
  }
}
