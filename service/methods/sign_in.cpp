// Sign-in on the main backend: the SIP accounts of a login, SIP
// authorisation, sign-out, the version check, the cloud copy of the settings
// and the presence report; and a stand-in of the Google authorisation page
// that sends the browser back through the "zavotel-oauth" link.
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

#include "registry.h"
#include "state.h"

namespace {

using service::json;

QString hex(QCryptographicHash::Algorithm a, const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), a).toHex());
}
// SHA-256 of (MD5 of login:realm:password) + timestamp.
QString sipDigest(const QString& login, const QString& realm, const QString& password, const QString& ts) {
  return hex(QCryptographicHash::Sha256, hex(QCryptographicHash::Md5, login + u':' + realm + u':' + password) + ts);
}
// SHA-256 of (MD5 of password) + timestamp.
QString plainDigest(const QString& password, const QString& ts) {
  return hex(QCryptographicHash::Sha256, hex(QCryptographicHash::Md5, password) + ts);
}

QString text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

[[noreturn]] void refuse(const QString& why) { throw service::RpcError(-32001, why); }

const json& signIn(service::State& s) { return s.fixture(QStringLiteral("sign_in")); }

// The fixture user whose credentials the request carries, or a refusal.
json authenticate(service::RpcCall& c) {
  const json& f = signIn(c.state);
  const QString ts = text(c.params, "timestamp");
  const QString loginType = text(c.params, "loginType");
  const json data = c.params.value("data", json::object());
  const QString login = text(data, "login");
  const QString digest = text(data, "password");
  if (ts.isEmpty() || login.isEmpty() || digest.isEmpty()) refuse(QStringLiteral("Login and password are required"));
  const QString realm = text(f, "sipRealm");
  for (const auto& u : f["users"]) {
    if (loginType == u"credentials") {
      if (text(u, "login") == login && sipDigest(login, realm, text(u, "password"), ts) == digest) return u;
      if (text(u, "email") == login && plainDigest(text(u, "password"), ts) == digest) return u;
    } else if (loginType == u"googleOauth") {
      // A re-login by user id with the social-network id as the password.
      if (QString::number(u.value("userId", 0)) == login && plainDigest(text(u, "socialId"), ts) == digest) return u;
    }
  }
  if (loginType == u"googleOauth") {
    // The first sign-in: a code this service issued, with the nonce it was issued for.
    json& codes = c.state.data["oauthCodes"];
    if (codes.is_object() && codes.contains(login.toStdString())) {
      const json issued = codes[login.toStdString()];
      codes.erase(login.toStdString());  // a code is good once
      if (plainDigest(text(issued, "nonce"), ts) == digest) {
        for (const auto& u : f["users"])
          if (text(u, "email") == text(f, "googleUser")) return u;
      }
    }
  }
  refuse(QStringLiteral("Wrong login or password"));
}

// One account per project of the user: the project's account made for this user when there is one
// (two users of one project have their own manager ids, lines and keys), else the project's first.
json accountsOf(service::State& s, const json& user) {
  json out = json::array();
  for (const auto& id : user["accounts"]) {
    const json* found = nullptr;
    for (const auto& a : signIn(s)["accounts"]) {
      if (a["id"] != id) continue;
      if (a.value("userId", json()) == user.value("userId", json())) {
        found = &a;
        break;
      }
      if (!found) found = &a;
    }
    if (found) out.push_back(*found);
  }
  return out;
}

QString sipPassword(service::State& s, const QString& sip) {
  const json& users = s.fixture(QStringLiteral("sip_users"));
  if (users.is_array())
    for (const auto& u : users)
      if (text(u, "login") == sip) return text(u, "password");
  return QStringLiteral("local-") + sip;
}

// The cloud copies of the settings, by the user's login: kept in the runtime
// folder, so that a restart of this service (every start of the client under
// ./voxline run) still answers with the copy the client sent last; a reset of
// the service forgets them.
QString cloudSettingsFile(const service::State& s) { return s.runtimeFile(service::State::kCloudSettingsFile); }
json& cloudSettings(service::State& s) {
  json& held = s.data["cloudSettings"];
  if (held.is_object()) return held;
  held = json::object();
  QFile f(cloudSettingsFile(s));
  if (!cloudSettingsFile(s).isEmpty() && f.open(QIODevice::ReadOnly)) {
    json stored = json::parse(f.readAll().toStdString(), nullptr, false);
    if (stored.is_object()) held = std::move(stored);
  }
  return held;
}
void keepCloudSettings(service::State& s) {
  if (cloudSettingsFile(s).isEmpty()) return;
  QSaveFile f(cloudSettingsFile(s));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(QByteArray::fromStdString(cloudSettings(s).dump()));
  f.commit();
}

// The fixture user a saved copy belongs to: its login names the user by login, e-mail or user id.
QString ownerOf(service::State& s, const QString& login) {
  for (const auto& u : signIn(s)["users"])
    if (text(u, "login") == login || text(u, "email") == login || QString::number(u.value("userId", 0)) == login)
      return text(u, "login");
  return login;
}

}  // namespace

VOXLINE_SERVICE_METHODS(sign_in) {
  r.rpc(QStringLiteral("backend"), QStringLiteral("zvxApplicationGetSips"), [](service::RpcCall& c) -> json {
    const json user = authenticate(c);
    json accounts = accountsOf(c.state, user);
    // Each account carries the copy of the settings this user saved last, as the cloud answers.
    const json& copies = cloudSettings(c.state);
    const auto copy = copies.find(text(user, "login").toStdString());
    if (copy != copies.end())
      for (auto& a : accounts) a["settings"] = *copy;
    return accounts;
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("zvxApplicationAuthSips"), [](service::RpcCall& c) -> json {
    const json user = authenticate(c);
    const json accounts = accountsOf(c.state, user);
    json out = json::array();
    for (const auto& sip : c.params.value("sips", json::array())) {
      if (!sip.is_string()) refuse(QStringLiteral("Unknown SIP login"));
      bool mine = false;
      for (const auto& a : accounts)
        for (const auto& s : a["sipForZvx"]) mine = mine || s == sip;
      if (!mine) refuse(QStringLiteral("The SIP login does not belong to the user"));
      out.push_back({{"sip", sip}, {"zvxPassword", sipPassword(c.state, QString::fromStdString(sip.get<std::string>())).toStdString()}});
    }
    if (out.empty()) refuse(QStringLiteral("No SIP login to authorise"));
    return out;
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("zvxApplicationLogout"), [](service::RpcCall& c) -> json {
    if (!c.params.value("sips", json()).is_array() || !c.params.value("projectId", json()).is_number_integer())
      throw service::RpcError(-32602, QStringLiteral("sips and projectId are required"));
    return {{"logout", true}};
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("checkVersion"), [](service::RpcCall& c) -> json {
    for (const char* k : {"appName", "branchName", "version", "commitHash", "platform"})
      if (!c.params.value(k, json()).is_string()) throw service::RpcError(-32602, QStringLiteral("%1 is required").arg(k));
    return signIn(c.state).value("version", json(false));
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("saveSettings"), [](service::RpcCall& c) -> json {
    if (text(c.params, "login").isEmpty() || text(c.params, "settings").isEmpty())
      throw service::RpcError(-32602, QStringLiteral("login and settings are required"));
    cloudSettings(c.state)[ownerOf(c.state, text(c.params, "login")).toStdString()] = c.params["settings"];
    keepCloudSettings(c.state);
    return true;
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("catchQmtSipStatus"), [](service::RpcCall& c) -> json {
    if (text(c.params, "projectId").isEmpty() || text(c.params, "sip").isEmpty() ||
        !c.params.value("qmtOffline", json()).is_boolean())
      throw service::RpcError(-32602, QStringLiteral("projectId, sip and qmtOffline are required"));
    return true;
  });

  // The authorisation page: issues a code for the nonce and sends the browser to the redirect address.
  r.rest("GET", QStringLiteral("/o/oauth2/v2/auth"), [](const service::Request& req, service::State& s, const QString&) {
    const QString redirect = req.query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QString nonce = req.query.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
    const QString clientId = req.query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded);
    if (redirect.isEmpty() || nonce.isEmpty() || clientId != text(signIn(s), "googleClientId"))
      return service::HttpAnswer::ofText("invalid authorisation request", 400);
    const QString code = QStringLiteral("code-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    s.data["oauthCodes"][code.toStdString()] = {{"nonce", nonce.toStdString()}};
    QUrl back(redirect);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("code"), code);
    q.addQueryItem(QStringLiteral("state"), req.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    back.setQuery(q);
    service::HttpAnswer a = service::HttpAnswer::ofText("", 302);
    a.headers.append({"Location", back.toEncoded()});
    return a;
  });

  // The redirect address: hands the code to the client through its link scheme.
  r.rest("GET", QStringLiteral("/oauth/return"), [](const service::Request& req, service::State&, const QString&) {
    QUrl link(QStringLiteral("zavotel-oauth://signin"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("code"), req.query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded));
    link.setQuery(q);
    const QByteArray href = QString::fromLatin1(link.toEncoded()).toHtmlEscaped().toUtf8();
    return service::HttpAnswer::ofText("<!doctype html><html><head><meta http-equiv=\"refresh\" content=\"0;url=" + href +
                                           "\"></head><body><a id=\"back\" href=\"" + href +
                                           "\">Return to Voxline</a></body></html>",
                                       200, "text/html; charset=utf-8");
  });
}
