/*
 * Builds a user from an account plus sign-in data, and moves it to and from JSON. A user extends
 * Account, so reading fills the account part first and then the user's own fields, while writing
 * merges the account's object over the user's. Account settings and push tokens are dropped on
 * both building paths. The status is stored as a number and the sign-in method as a name.
 */
#include "models/user.h"

#include "i18n/i18n.h"

QString appStatusText(AppStatus status) {
  switch (status) {
    case AppStatus::online: return VX_KEY("Online");
    case AppStatus::dnd1h: return VX_KEY("Do not disturb 1h");
    case AppStatus::dnd1d: return VX_KEY("Do not disturb all day");
    case AppStatus::dnd: return VX_KEY("Do not disturb");
  }
  // Reached only by a value outside the cases above; with no default label, a compiler can warn
  // about an unhandled enumerator.
  return VX_KEY("Online");
}

QString loginTypeName(LoginType type) {
  switch (type) {
    case LoginType::googleOauth: return QStringLiteral("googleOauth");
    case LoginType::appleOauth: return QStringLiteral("appleOauth");
    case LoginType::credentials: break;
  }
  return QStringLiteral("credentials");
}

// Compares with loginTypeName's own output, so both directions share one set of names. The match
// is exact: "googleoauth" gives nothing. A new method must also join this list, or its stored name
// will not read back.
std::optional<LoginType> loginTypeFromName(const QString& name) {
  for (LoginType t : {LoginType::googleOauth, LoginType::appleOauth, LoginType::credentials})
    if (loginTypeName(t) == name) return t;
  return std::nullopt;
}

User User::fromAccount(const Account& account, AppStatus appStatus, const QString& username, const QString& password,
                       const QString& zvxPassword, const QString& zvxSip, std::optional<QDateTime> dndUntil,
                       std::optional<MiniCrmAccess> miniCrmAccess, LoginType loginType) {
  User u;
  static_cast<Account&>(u) = account;
  // The assignment above copied the whole account part, so these two resets must come after it.
  u.setSettings(nullptr);
  u.pushTokens.reset();
  u.appStatus = appStatus;
  u.username = username;
  u.password = password;
  u.zvxPassword = zvxPassword;
  u.zvxSip = zvxSip;
  u.dndUntil = std::move(dndUntil);
  u.miniCrmAccess = std::move(miniCrmAccess);
  u.loginType = loginType;
  return u;
}

User User::fromJson(const Json& json) {
  User u;
  static_cast<Account&>(u) = Account::fromJson(json);
  // A user has no settings and no push tokens of its own.
  u.setSettings(nullptr);
  u.pushTokens.reset();
  if (!JsonFields::isAbsent(json, "appStatus")) {
    const qint64 index = JsonFields::integer(json, "appStatus");
    // Checked as a 64-bit number before the cast, so 4 or -1 fails the read. The number is the
    // enumerator's value, so renumbering AppStatus would change the meaning of stored users.
    if (index < 0 || index > 3) throw JsonReadError("\"appStatus\": no status with index " + std::to_string(index));
    u.appStatus = static_cast<AppStatus>(index);
  }
  u.username = JsonFields::text(json, "username");
  u.password = JsonFields::text(json, "password");
  u.zvxPassword = JsonFields::text(json, "zvxPassword");
  u.zvxSip = JsonFields::text(json, "zvxSip");
  if (auto text = JsonFields::optionalText(json, "dndUntil")) {
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // A text that is no date fails the read instead of passing for an absent time.
    if (!at.isValid()) throw JsonReadError("\"dndUntil\": not an ISO-8601 date and time");
    u.dndUntil = at;
  }
  if (!JsonFields::isAbsent(json, "miniCrmAccess")) u.miniCrmAccess = MiniCrmAccess::fromJson(json.at("miniCrmAccess"));
  if (!JsonFields::isAbsent(json, "statusBeforeDeviceDnd")) {
    const qint64 index = JsonFields::integer(json, "statusBeforeDeviceDnd");
    if (index < 0 || index > 3)
      throw JsonReadError("\"statusBeforeDeviceDnd\": no status with index " + std::to_string(index));
    u.statusBeforeDeviceDnd = static_cast<AppStatus>(index);
  }
  const auto type = loginTypeFromName(JsonFields::text(json, "loginType"));
  if (!type) throw JsonReadError("\"loginType\": unknown sign-in method");
  u.loginType = *type;
  return u;
}

Json User::toJson() const {
  Json j = Json::object();
  j["appStatus"] = static_cast<int>(appStatus);
  j["username"] = JsonFields::s(username);
  j["password"] = JsonFields::s(password);
  j["zvxPassword"] = JsonFields::s(zvxPassword);
  j["zvxSip"] = JsonFields::s(zvxSip);
  j["apiToken"] = nullptr;  // filled from the account below, keeping this place
  j["crmIntegrationExists"] = false;
  j["loginType"] = JsonFields::s(loginTypeName(loginType));
  // Reading uses the same format, so milliseconds survive.
  j["dndUntil"] = dndUntil ? Json(JsonFields::s(dndUntil->toString(Qt::ISODateWithMs))) : Json(nullptr);
  j["miniCrmAccess"] = miniCrmAccess ? miniCrmAccess->toJson() : Json(nullptr);
  j["hasAccessToPowerDialer"] = false;
  j["campaignsHasNumbersForPowerDialer"] = false;
  const Json account = Account::toJson();
  // Overwrites keys already present, so a null or false written above gives way to the account's
  // value under the same key.
  for (auto it = account.begin(); it != account.end(); ++it) j[it.key()] = *it;
  // Set after the merge, or a value from the account would win.
  j["pushTokens"] = nullptr;
  // Left out when unset, unlike dndUntil, which is written as null; reading takes both forms as
  // absent.
  if (statusBeforeDeviceDnd) j["statusBeforeDeviceDnd"] = static_cast<int>(*statusBeforeDeviceDnd);
  return j;
}

User User::copyWith(const Changes& c) const {
  User u = *this;
  if (c.appStatus) u.appStatus = *c.appStatus;
  if (c.campaignsHasNumbersForPowerDialer) u.campaignsHasNumbersForPowerDialer = *c.campaignsHasNumbersForPowerDialer;
  if (c.dndUntil) u.dndUntil = *c.dndUntil;
  // Runs after the new time is applied, so clearing wins when both are given. An absent dndUntil
  // only means no change, hence the separate flag.
  if (c.clearDndUntil) u.dndUntil.reset();
  if (c.hasAccessToPowerDialer) u.hasAccessToPowerDialer = *c.hasAccessToPowerDialer;
  if (c.miniCrmAccess) u.miniCrmAccess = *c.miniCrmAccess;
  return u;
}

// Fields are listed by hand, so a new one must be added here or a change to it goes unseen; the
// account part is compared last.
bool User::operator==(const User& o) const {
  return appStatus == o.appStatus && username == o.username && password == o.password &&
         zvxPassword == o.zvxPassword && zvxSip == o.zvxSip && dndUntil == o.dndUntil && apiToken == o.apiToken &&
         crmIntegrationExists == o.crmIntegrationExists && miniCrmAccess == o.miniCrmAccess &&
         loginType == o.loginType && hasAccessToPowerDialer == o.hasAccessToPowerDialer &&
         campaignsHasNumbersForPowerDialer == o.campaignsHasNumbersForPowerDialer &&
         statusBeforeDeviceDnd == o.statusBeforeDeviceDnd && Account::operator==(o);
}
