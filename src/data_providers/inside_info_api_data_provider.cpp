/*
 * Runs two lookups about a caller over the shared API client and turns each answer into a model.
 * Both put their string arguments into a JSON params object, await the request and pass the
 * answer's `result` object to the model's fromJson. The CRM lookup leaves the envelope to the
 * client's rpc call, while the insight lookup builds its own and therefore checks completion and
 * the `error` member itself. Failures are logged and rethrown through ApiException, so an empty
 * model comes back without an exception only when the service reports the no-data code.
 */
#include "data_providers/inside_info_api_data_provider.h"

#include "api/endpoint_roles.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "models/answer_fields.h"
#include "services/check_helper.h"
#include "services/transformer_helper.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

namespace {
const char* kInsideInfoApiDataProviderTag = "InsideInfoAPIDataProvider";
}

// The strings are taken by value because the coroutine suspends at its request; references to the
// caller's arguments could dangle by the time it resumes.
QCoro::Task<CRMCallData> InsideInfoAPIDataProvider::getCallerDataFromCRM(QString projectId, QString number, QString leadId,
                                                                         QString externalId) {
  AppLogs::d(kInsideInfoApiDataProviderTag, QStringLiteral("getCallerDataFromCRM: projectId:%1 number:%2 leadId:%3 externalId:%4")
                       .arg(projectId, number, leadId, externalId));
  try {
    const QString caller = checkIsName(number) ? number : TransformerHelper::clearedPhoneNumber(number);
    Json params = Json::object();
    params["projectId"] = projectId.toStdString();
    // With leadId "42" the caller id goes out as JSON null even though a number was given; it is
    // filled only when both ids are empty. Empty ids are still sent, as empty strings.
    params["callerId"] = leadId.isEmpty() && externalId.isEmpty() ? Json(caller.toStdString()) : Json(nullptr);
    params["leadId"] = leadId.toStdString();
    params["contactId"] = externalId.toStdString();
    ApiResponse r = co_await apiClient().rpc(QStringLiteral("getCallerDataFromCRM"), Env::platformIntegration(), params);
    co_return CRMCallData::fromJson(af::childObject(af::object(r.data), "result"));
  } catch (...) {
    AppLogs::e(kInsideInfoApiDataProviderTag, QStringLiteral("getCallerDataFromCRM"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<InsideInfo> InsideInfoAPIDataProvider::getZVXInsideInfoData(QString projectId, QString clientId, QString periodInDays,
                                                                        QString sessionsLimit, QString apiKey) {
  AppLogs::d(kInsideInfoApiDataProviderTag, QStringLiteral("getZVXInsideInfoData: projectId:%1 clientId:%2 periodInDays:%3 sessionsLimit:%4")
                       .arg(projectId, clientId, periodInDays, sessionsLimit));
  try {
    Json params = Json::object();
    params["projectId"] = projectId.toStdString();
    params["clientId"] = clientId.toStdString();
    params["periodInDays"] = periodInDays.toStdString();
    params["allSessionsLimit"] = sessionsLimit.toStdString();
    // Offset 0 asks for the sessions from the start. It is a number, while the limit above stays
    // the string the caller passed.
    params["allSessionsOffset"] = 0;
    Json body = Json::object();
    body["id"] = "999";
    body["jsonrpc"] = "2.0";
    body["method"] = "getZvxVantixData";
    body["params"] = std::move(params);
    ApiResponse r = co_await apiClient().post(Env::analyticsApi(), body, endpoint_roles::analytics(apiKey));
    // A request that did not complete carries its error in the response, so it is raised before
    // the data is read.
    if (!r.isCompleted()) r.exception->raise();
    af::object(r.data);
    if (r.data.contains("error")) {
      const Json& error = af::object(r.data["error"]);
      const Json& code = af::member(error, "code");
      // The type is checked first because get would throw on a code that is not a number. The
      // no-data code gives a model built from an empty object that still carries both ids; other
      // codes become an ErrorResponse with the service's message.
      if (code.is_number_integer() && code.get<qint64>() == kNoDataCode) co_return InsideInfo::fromJson(Json::object(), projectId, clientId);
      throw ErrorResponse(af::text(error, "message"));
    }
    InsideInfo info = InsideInfo::fromJson(af::childObject(r.data, "result"), projectId, clientId);
    // The service may send more sessions than were asked for: only those are kept.
    info.limitSessions(sessionsLimit);
    co_return info;
  } catch (...) {
    AppLogs::e(kInsideInfoApiDataProviderTag, QStringLiteral("getZVXInsideInfoData"), vx::currentExceptionText());
    ApiException::rethrow(std::current_exception());
  }
}
