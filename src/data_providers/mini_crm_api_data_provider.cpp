/*
 * Turns client operations into REST requests and their JSON answers into model objects. Requests
 * made for a signed-in user pass through send(), which adds the headers, picks the HTTP call and
 * records a 401 before raising it; the login posts directly because it has no token yet. Each
 * operation runs in a try block, and its catch logs the failure and hands the exception to
 * ApiException::rethrow. The refused tokens and their count stay on the object, so a caller can
 * ask about them after a failed call.
 */
#include "data_providers/mini_crm_api_data_provider.h"

#include <QDateTime>

#include "api/endpoint_roles.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "env/env.h"
#include "models/answer_fields.h"
#include "services/check_helper.h"
#include "services/transformer_helper.h"
#include "services/url_parts.h"

namespace af = answer_fields;
using Json = nlohmann::ordered_json;

namespace {

const char* kMiniCrmApiDataProviderTag = "MiniCrmAPIDataProvider";

QString address(const QString& path) { return url_parts::join(Env::miniCRM(), path); }

// An answer holding "message" is a refusal of the service.
void throwOnMessage(const Json& data) {
  // An answer that is not an object passes here and is left to the reader that follows. A
  // "message" that is not a string is thrown as its JSON text, so {"message":{"a":1}} gives
  // {"a":1}.
  if (!data.is_object() || !data.contains("message")) return;
  const Json& m = data["message"];
  throw ErrorResponse(m.is_string() ? QString::fromStdString(m.get<std::string>()) : QString::fromStdString(m.dump()));
}

// The "page" of an address text, or none.
std::optional<qint64> pageOf(const Json& view, const char* key) {
  // A page that is missing, not a string or not a whole number gives none instead of failing the
  // list: "page=4" gives 4, "page=x" gives none. readClientsPage() then falls back to its own
  // values.
  if (!af::has(view, key) || !view[key].is_string()) return std::nullopt;
  const auto page = TransformerHelper::getQueryParameterFromUri(QString::fromStdString(view[key].get<std::string>()));
  if (!page) return std::nullopt;
  bool ok = false;
  const qint64 n = page->toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

// What a lookup searches: a SIP name as it is, a number as its digits.
QString lookupText(const QString& number) { return checkIsName(number) ? number : TransformerHelper::clearedPhoneNumber(number); }

// Call it only inside a catch block, since the text comes from the exception being handled.
void logFailure(const char* operation, bool debugLevel) {
  if (debugLevel)
    AppLogs::d(kMiniCrmApiDataProviderTag, QString::fromLatin1(operation), vx::currentExceptionText());
  else
    AppLogs::e(kMiniCrmApiDataProviderTag, QString::fromLatin1(operation), vx::currentExceptionText());
}

}  // namespace

// Body must be set for POST and PUT, which dereference it; any verb other than GET, POST and PUT
// is sent as a delete. The parameters are taken by value because the coroutine outlives the
// calling expression while it waits for the network.
QCoro::Task<Json> MiniCrmAPIDataProvider::send(QString verb, QString path, User user, std::optional<Json> body) {
  const QString token = user.miniCrmAccess ? user.miniCrmAccess->token : QString();
  ApiClient::Headers headers = endpoint_roles::miniCrm(token, QString::number(user.id));
  if (body) headers += endpoint_roles::miniCrmSave();
  const QString url = address(path);
  ApiResponse r;
  if (verb == u"GET")
    r = co_await apiClient().get(url, headers);
  else if (verb == u"POST")
    r = co_await apiClient().post(url, *body, headers);
  else if (verb == u"PUT")
    r = co_await apiClient().put(url, *body, headers);
  else
    r = co_await apiClient().del(url, headers);
  if (!r.isCompleted()) {
    // Recorded before the raise, so the state is already current when the caller catches the
    // exception. The count also rises for a request sent with an empty token, but the empty text
    // is kept out of the set, so having no token is not mistaken for a refused one.
    if (r.httpStatus == 401) {
      ++_rejections;
      if (!token.isEmpty()) _rejected.insert(token);
    }
    r.exception->raise();
  }
  co_return r.data;
}

// Does not go through send(), so a 401 from the login changes neither the refused tokens nor their
// count. The log line carries the user id and leaves the apitoken out.
QCoro::Task<MiniCrmAccess> MiniCrmAPIDataProvider::getAccess(QString userId, QString apiToken) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("getAccess: userId:") + userId);
  try {
    const Json body = {{"id", userId.toStdString()}, {"apitoken", apiToken.toStdString()}};
    ApiResponse r = co_await apiClient().post(address(QStringLiteral("/login")), body);
    if (!r.isCompleted()) r.exception->raise();
    throwOnMessage(r.data);
    const QString token = af::text(r.data, "token");
    // The expiry is computed from this machine's clock and not read from the answer. It is local
    // time without a zone: a login at 23:30:00 is stored as 00:30:00 of the next day, and whoever
    // parses it has to read it as local time.
    const QString expired =
        QDateTime::currentDateTime().addSecs(kTokenLifetimeSecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    MiniCrmAccess access;
    access.token = token;
    access.expired = expired;
    co_return access;
  } catch (...) {
    logFailure("getAccess", true);
    ApiException::rethrow(std::current_exception());
  }
}

// A next page equal to the current one means there is nothing more to load. With a full page 3
// whose view names pages 3 and 4, the result is current 3 and next 4. If that page is short, or
// its view has no "hydra:next", both become 3.
ClientsData MiniCrmAPIDataProvider::readClientsPage(const Json& data, qint64 page) {
  af::object(data);
  const qint64 total = af::integerOr(data, "hydra:totalItems", 0);
  const Json& members = af::list(data, "hydra:member");
  std::optional<qint64> current;
  std::optional<qint64> next;
  // Without "hydra:view" the answer is one page.
  if (af::has(data, "hydra:view")) {
    const Json& view = af::childObject(data, "hydra:view");
    current = pageOf(view, "@id");
    next = pageOf(view, "hydra:next");
  }
  // Measured on the raw members, before unreadable clients are skipped; counting the converted
  // clients would make a full page with one bad entry look like the last page.
  const bool fullPage = members.size() == std::size_t(ClientsData::kPageSize);
  // The current page has to be settled first, because the next page falls back to it. After these
  // two steps both optionals hold a value and can be dereferenced below.
  if (!fullPage || !current) current = page;
  if (!fullPage || !next) next = current;
  ClientsData out;
  out.clients = af::readEach<Client>(members, "getClientsList", [](const Json& j) { return Client::fromJson(j); });
  out.totalItems = total;
  out.currentPage = *current;
  out.nextPage = *next;
  return out;
}

QCoro::Task<ClientsData> MiniCrmAPIDataProvider::getClientsList(qint64 page, QString search, User user) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("getClientsList: page:%1 search:%2").arg(page).arg(search));
  try {
    QString path = QStringLiteral("/contacts?itemsPerPage=%1&page=%2").arg(ClientsData::kPageSize).arg(page);
    // The search text is encoded so that characters such as & or # stay part of the value and do
    // not start another parameter.
    if (!search.isEmpty()) path += QStringLiteral("&search=") + url_parts::encoded(search);
    const Json data = co_await send(QStringLiteral("GET"), path, user);
    throwOnMessage(data);
    ClientsData out = readClientsPage(data, page);
    co_return out;
  } catch (...) {
    logFailure("getClientsList", false);
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<Client> MiniCrmAPIDataProvider::getClientById(QString clientId, User user) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("getClientById: clientId:") + clientId);
  try {
    // The id becomes part of the path, so anything but a decimal id is answered with NotFound
    // before a request is made. The throw sits inside the try block and is therefore logged like a
    // failure of the service.
    if (!url_parts::isDecimalId(clientId)) throw NotFound();
    const Json data = co_await send(QStringLiteral("GET"), QStringLiteral("/contacts/") + clientId, user);
    throwOnMessage(data);
    co_return Client::fromJson(data);
  } catch (...) {
    logFailure("getClientById", false);
    ApiException::rethrow(std::current_exception());
  }
}

// Creating and updating send the same body; the id travels only in the path. The project id in the
// body is the user's id. The log line gives the number of fields, not their contents.
QCoro::Task<Client> MiniCrmAPIDataProvider::saveClient(User user, QList<TextFieldData> fields, std::optional<QString> clientId,
                                                       QString fullName) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("saveClient: clientId:%1 fullName:%2 fields:%3")
                       .arg(clientId.value_or(QStringLiteral("none")), fullName)
                       .arg(fields.size()));
  try {
    if (clientId && !url_parts::isDecimalId(*clientId)) throw NotFound();
    Json directions = Json::array();
    for (const TextFieldData& f : fields) directions.push_back(f.toJson());
    Json body = Json::object();
    body["fullName"] = fullName.toStdString();
    body["contactDirections"] = std::move(directions);
    body["projectId"] = user.id;
    const QString verb = clientId ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QString path = clientId ? QStringLiteral("/contacts/") + *clientId : QStringLiteral("/contacts");
    const Json data = co_await send(verb, path, user, body);
    co_return Client::fromJson(data);
  } catch (...) {
    logFailure("saveClient", false);
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<> MiniCrmAPIDataProvider::removeClientContact(User user, QString clientId) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("removeClientContact: clientId:") + clientId);
  try {
    if (!url_parts::isDecimalId(clientId)) throw NotFound();
    // The answer is not read: a completed request counts as deleted, and send() throws otherwise.
    co_await send(QStringLiteral("DELETE"), QStringLiteral("/contacts/") + clientId, user);
  } catch (...) {
    logFailure("removeClientContact", true);
    ApiException::rethrow(std::current_exception());
  }
}

// The two lookups get answers of different shape: an id gives the contact itself, a number gives a
// collection from which the first member is taken. Finding nobody by number is not an error and
// yields the data read from an empty object.
QCoro::Task<CRMCallData> MiniCrmAPIDataProvider::getCallerDataFromMiniCRM(User user, QString number, std::optional<QString> id) {
  AppLogs::d(kMiniCrmApiDataProviderTag, QStringLiteral("getCallerDataFromMiniCRM: number:%1 id:%2").arg(number, id.value_or(QStringLiteral("none"))));
  try {
    Json data;
    if (id) {
      if (!url_parts::isDecimalId(*id)) throw NotFound();
      data = co_await send(QStringLiteral("GET"), QStringLiteral("/contacts/") + *id, user);
    } else {
      const QString path =
          QStringLiteral("/contacts?search=") + url_parts::encoded(lookupText(number)) + QStringLiteral("&itemsPerPage=1&page=1");
      data = co_await send(QStringLiteral("GET"), path, user);
    }
    throwOnMessage(data);
    af::object(data);
    // Handles a search without hits before the members are looked at. A total that is absent lets
    // the code go on, and an empty member list is caught separately below, so front() is never
    // called on an empty list.
    if (af::has(data, "hydra:totalItems") && af::integer(data, "hydra:totalItems") == 0) co_return CRMCallData::fromJson(Json::object());
    if (id) co_return CRMCallData::fromJson(data);
    const Json& members = af::list(data, "hydra:member");
    if (members.empty()) co_return CRMCallData::fromJson(Json::object());
    co_return CRMCallData::fromJson(members.front());
  } catch (...) {
    logFailure("getCallerDataFromMiniCRM", false);
    ApiException::rethrow(std::current_exception());
  }
}
