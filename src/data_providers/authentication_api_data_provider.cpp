/*
 * Signs a user in, fetches a SIP password and signs out through JSON-RPC calls to one backend. The
 * login and password requests share credentialParams(), which puts a digest in place of the
 * password, and each sends the timestamp that went into that digest. login() lets errors through
 * as they are, while the other two log them and pass them to ApiException::rethrow.
 */
#include "data_providers/authentication_api_data_provider.h"

#include "api/api_exception.h"
#include "app/app.h"
#include "app/app_logs.h"
#include "env/env.h"
#include "services/digest_helper.h"

QString AuthenticationAPIDataProvider::passwordDigest(const QString& username, const QString& password,
                                                      LoginType loginType, const QString& timestamp) {
  // The @ sign counts only for the credentials type: "1001" gets the SIP digest, made with the
  // username and the realm. A name with @, or another login type, gets the digest made from
  // password and timestamp alone.
  if (loginType == LoginType::credentials && !username.contains(u'@'))
    return getSIPEncodedPassword(username, password, Env::sipRealm(), timestamp);
  return getPAEncodedPassword(password, timestamp);
}

Json AuthenticationAPIDataProvider::credentialParams(const QString& username, const QString& password,
                                                     LoginType loginType, const QString& timestamp) {
  Json data = Json::object();
  // toStdString gives UTF-8, the encoding the JSON library expects for its strings.
  data["login"] = username.toStdString();
  data["password"] = passwordDigest(username, password, loginType, timestamp).toStdString();
  return data;
}

// Example with hosts a (no SIP logins), c and b (both with): c passes a, giving c, a, b; then b
// passes a and stops behind c, giving c, b, a. Accounts with equal hosts keep their order.
QList<Account> AuthenticationAPIDataProvider::sortAccounts(QList<Account> accounts) {
  // Insertion by host: an account with SIP logins passes every earlier account
  // whose host is lower and stops behind the first equal or higher one.
  for (qsizetype i = 1; i < accounts.size(); ++i) {
    // Such an account never moves forward by itself, but later ones may push it back.
    if (accounts[i].sipForZvx.isEmpty()) continue;
    // Held aside because the shifting below overwrites this slot.
    Account moving = accounts[i];
    qsizetype j = i;
    while (j > 0 && accounts[j - 1].host < moving.host) {
      accounts[j] = accounts[j - 1];
      --j;
    }
    accounts[j] = std::move(moving);
  }
  return accounts;
}

QCoro::Task<QList<Account>> AuthenticationAPIDataProvider::login(QString username, QString password,
                                                                 LoginType loginType) {
  AppLogs::d(this, QStringLiteral("login: username:") + username + QStringLiteral(" loginType:") + loginTypeName(loginType));
  // Read once and used for both the request field and the digest; two readings could differ, and
  // the digest would no longer match the timestamp sent with it.
  const QString timestamp = getTimestamp();
  Json params = Json::object();
  params["timestamp"] = timestamp.toStdString();
  params["loginType"] = loginTypeName(loginType).toStdString();
  params["data"] = credentialParams(username, password, loginType, timestamp);
  params["platform"] = App::currentPlatform().toStdString();
  ApiResponse response = co_await apiClient().rpc(QStringLiteral("zvxApplicationGetSips"), Env::zvxBackendApi(), params);
  // The conditional makes a temporary, which the const reference keeps alive to the end of the
  // scope. Without a "result" member it is JSON null, which fails the array check below.
  const Json& result = response.data.contains("result") ? response.data["result"] : Json();
  // An empty array passes and gives an empty account list; null or an object is an error.
  if (!result.is_array()) throw JsonReadError("zvxApplicationGetSips: the result is no list");
  QList<Account> accounts;
  for (const auto& item : result) accounts.append(Account::fromJson(item));
  co_return sortAccounts(std::move(accounts));
}

QCoro::Task<QString> AuthenticationAPIDataProvider::authSips(QString username, QString password, QStringList sips,
                                                             LoginType loginType, qint64 projectId,
                                                             std::optional<QString> lumoId) {
  AppLogs::d(this, QStringLiteral("authSips: username:") + username + QStringLiteral(" sips:") + sips.join(u',') +
                       QStringLiteral(" loginType:") + loginTypeName(loginType) + QStringLiteral(" projectId:") +
                       QString::number(projectId) + QStringLiteral(" lumoId:") + lumoId.value_or(QStringLiteral("null")));
  try {
    const QString timestamp = getTimestamp();
    Json params = Json::object();
    params["timestamp"] = timestamp.toStdString();
    params["loginType"] = loginTypeName(loginType).toStdString();
    Json list = Json::array();
    for (const auto& s : sips) list.push_back(s.toStdString());
    params["sips"] = list;
    params["platform"] = App::currentPlatform().toStdString();
    params["data"] = credentialParams(username, password, loginType, timestamp);
    ApiResponse response = co_await apiClient().rpc(QStringLiteral("zvxApplicationAuthSips"), Env::zvxBackendApi(), params);
    const Json& result = response.data.contains("result") ? response.data["result"] : Json();
    // The order matters: element 0 may be looked at only once the value is known to be a non-empty
    // array.
    if (!result.is_array() || result.empty() || !result[0].is_object())
      throw JsonReadError("zvxApplicationAuthSips: the result holds no account");
    // Only the first entry is read, so one password is returned however many logins were sent.
    co_return JsonFields::text(result[0], "zvxPassword");
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("authSips"));
    // The read error thrown above comes through here as well, not only failures of the request.
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<bool> AuthenticationAPIDataProvider::logout(QStringList sips, qint64 projectId) {
  AppLogs::d(this, QStringLiteral("logout: sips:") + sips.join(u',') + QStringLiteral(" projectId:") + QString::number(projectId));
  try {
    Json params = Json::object();
    Json list = Json::array();
    for (const auto& s : sips) list.push_back(s.toStdString());
    params["sips"] = list;
    params["projectId"] = projectId;
    ApiResponse response = co_await apiClient().rpc(QStringLiteral("zvxApplicationLogout"), Env::zvxBackendApi(), params);
    const Json& result = response.data.contains("result") ? response.data["result"] : Json();
    // value() throws on anything but an object, so the type is tested first. A missing "logout"
    // field reads as false.
    co_return result.is_object() && result.value("logout", false) == true;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("logout"));
    ApiException::rethrow(std::current_exception());
  }
}
