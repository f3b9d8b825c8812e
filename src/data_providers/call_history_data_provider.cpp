/*
 * Fetches an extension's own calls with a GET and a project's missed calls with a JSON-RPC
 * request, and turns both answers into typed lists. Periods arrive as text and are converted
 * before anything is sent. Each request does its conversion, sending and reading inside one try
 * block, so a bad number, a failed request and an unreadable answer are all logged and then passed
 * to ApiException::rethrow.
 */
#include "data_providers/call_history_data_provider.h"

#include "api/endpoint_roles.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "models/answer_fields.h"
#include "services/transformer_helper.h"
#include "services/url_parts.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;
using url_parts::encoded;

namespace {
const char* kCallHistoryDataProviderTag = "CallHistoryDataProvider";

// Strict conversion: "30" gives 30, while empty text, "7.5" or a number too large for int throws.
// The what text names the parameter in the message.
int asInteger(const QString& text, const char* what) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok) throw FormatError(std::string(what) + " is not a whole number");
  return n;
}
}  // namespace

QString CallHistoryDataProvider::myCallsUrl(const QString& periodInDays, const QString& callsLimit, const QString& extensionNumber,
                                            const QString& authKey) const {
  // The first calendar day of the period, counted as the missed calls count it
  // (a period of one day is today in both lists).
  const int days = asInteger(periodInDays, "periodInDays");
  // Today counts as a day of the period: 7 goes back 6 days and covers seven dates, 1 goes back 0
  // days. Zero and negative values are passed on unchanged.
  const QString from = getDateFrom(days > 0 ? days - 1 : days);
  // Only the values are encoded; the & and = between parameters stay literal. A value holding &
  // could otherwise split into another parameter. The order clause is fixed text with its space
  // already written as %20.
  return url_parts::join(Env::api(), QStringLiteral("/calls/list?from=")) + encoded(from) +
         QStringLiteral("&filters=employee_number=") + encoded(extensionNumber) + QStringLiteral("&auth-key=") + encoded(authKey) +
         QStringLiteral("&fields=client_id,calldate,caller,dst,disposition,billsec,call_type,client_name,zvotl_contact_id&limit=") +
         encoded(callsLimit) + QStringLiteral("&order=calldate%20desc");
}

QList<MyCall> CallHistoryDataProvider::readMyCalls(const Json& body) {
  // Tested before the array check, so the service's own message reaches the caller instead of a
  // complaint about the type.
  if (body.is_object() && body.contains("error")) {
    const Json& error = body["error"];
    // An error that is not an object is shown as its JSON text, so a plain string keeps its
    // quotation marks.
    throw ErrorResponse(error.is_object() ? af::text(error, "message") : QString::fromStdString(error.dump()));
  }
  if (!body.is_array()) af::mismatch(&body, "List<dynamic>");
  return af::readEach<MyCall>(body, "getMyCallList", [](const Json& j) { return MyCall::fromJson(j); });
}

QCoro::Task<QList<MyCall>> CallHistoryDataProvider::getMyCallList(QString periodInDays, QString callsLimit, QString extensionNumber,
                                                                  QString authKey) {
  // The auth key is deliberately absent from this line; keep it so when adding parameters.
  AppLogs::d(kCallHistoryDataProviderTag, QStringLiteral("getMyCallList: periodInDays:") + periodInDays + QStringLiteral(" callsLimit:") + callsLimit +
                       QStringLiteral(" extensionNumber:") + extensionNumber);
  try {
    ApiResponse r = co_await apiClient().get(myCallsUrl(periodInDays, callsLimit, extensionNumber, authKey));
    // A failed GET can come back as a response carrying its exception. Raising it here sends it
    // through the same catch as the rest and keeps readMyCalls() from taking the failed body for
    // an answer.
    if (!r.isCompleted()) r.exception->raise();
    co_return readMyCalls(r.data);
  } catch (...) {
    AppLogs::e(kCallHistoryDataProviderTag, QStringLiteral("getMyCallList"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QList<MissedCall>> CallHistoryDataProvider::getMissedCallList(QString periodInDays, QString callsLimit, qint64 projectId,
                                                                          qint64 userId, QString apiKey) {
  AppLogs::d(kCallHistoryDataProviderTag, QStringLiteral("getMissedCallList: periodInDays:") + periodInDays + QStringLiteral(" callsLimit:") + callsLimit +
                       QStringLiteral(" id:") + QString::number(projectId) + QStringLiteral(" userId:") + QString::number(userId));
  try {
    // Converted inside the try, so text that is no number is logged and rethrown like a failed
    // request.
    const QList<qint64> range = TransformerHelper::getDateFromTo(asInteger(periodInDays, "periodInDays"));
    Json params = Json::object();
    params["projectId"] = projectId;
    params["userId"] = userId;
    params["date"] = Json::array({range.at(0), range.at(1)});
    // Nested braces of text pairs become a JSON object, {"column":"calldate","direction":"DESC"},
    // whereas the date and limit fields are built explicitly as arrays.
    params["orderBy"] = {{"column", "calldate"}, {"direction", "DESC"}};
    // A callsLimit of "50" is sent as [0,50]. Unlike in the GET address, the text must be a whole
    // number here.
    params["limit"] = Json::array({0, asInteger(callsLimit, "callsLimit")});
    ApiResponse r = co_await apiClient().rpc(QStringLiteral("getDataForMissedCallsForZVX"), Env::reportsApi(), params,
                                             endpoint_roles::reports(apiKey));
    co_return af::readEach<MissedCall>(af::list(af::object(r.data), "result"), "getMissedCallList",
                                       [](const Json& j) { return MissedCall::fromJson(j); });
  } catch (...) {
    AppLogs::e(kCallHistoryDataProviderTag, QStringLiteral("getMissedCallList"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}
