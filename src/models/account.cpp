/*
 * Turns an account of the sign-in answer into an Account and back into JSON. Reading is strict for
 * the identity and server fields, where a bad value throws, and lenient for the push tokens, where
 * a bad value only leaves them unset. The settings travel one way: fromJson decodes them from a
 * base64 text, settings() hands them out, and toJson and the comparison pass over them.
 */
#include "models/account.h"

#include "models/settings/settings.h"

AccountDepartment AccountDepartment::fromJson(const Json& json) {
  JsonFields::object(json, "department");
  return AccountDepartment{JsonFields::integer(json, "id"), JsonFields::text(json, "name")};
}

Json AccountDepartment::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = JsonFields::s(name);
  return j;
}

namespace {
// A null token inside the object is kept as a device without a token, while a number or other type
// discards the whole map: {"a": null, "b": "x"} gives two entries, {"a": 5, "b": "x"} gives none.
// An empty object gives an empty map, which is not the same as no map.
std::optional<PushTokens> readPushTokens(const Json& json) {
  // Any missing, null or unreadable value gives none.
  auto it = json.find("pushTokens");
  if (it == json.end() || !it->is_object()) return std::nullopt;
  PushTokens tokens;
  for (auto t = it->begin(); t != it->end(); ++t) {
    if (t->is_null())
      tokens.insert(JsonFields::q(t.key()), std::nullopt);
    else if (t->is_string())
      tokens.insert(JsonFields::q(t.key()), JsonFields::q(t->get<std::string>()));
    else
      return std::nullopt;
  }
  return tokens;
}

// Elements that are not strings are kept as their JSON text, so [101, "102"] reads as "101" and
// "102". Written back, both are strings.
QString elementText(const Json& v) { return v.is_string() ? JsonFields::q(v.get<std::string>()) : JsonFields::q(v.dump()); }

Json optionalText(const std::optional<QString>& v) { return v ? Json(JsonFields::s(*v)) : Json(nullptr); }
}  // namespace

// The reference points into the shared object or to one default built on first use. After
// setSettings replaces the object, a reference taken earlier may dangle, so don't hold it across
// that call.
const Settings& Account::settings() const {
  static const Settings defaults = Settings::defaultState();
  return _settings ? *_settings : defaults;
}

// Fills a local Account, so a throw halfway leaves the caller with no partly read one.
Account Account::fromJson(const Json& json) {
  JsonFields::object(json, "account");
  Account a;
  a.id = JsonFields::integer(json, "id");
  a.kongAuthKey = JsonFields::text(json, "kongAuthKey");
  a.employeeFio = JsonFields::text(json, "employeeFio");
  a.lumoId = JsonFields::optionalText(json, "lumoId");
  a.extensionNumber = JsonFields::text(json, "extensionNumber");
  a.staffId = JsonFields::integer(json, "staffId");
  a.userId = JsonFields::integer(json, "userId");
  a.server = JsonFields::text(json, "server");
  a.registrationServer = JsonFields::text(json, "registrationServer");
  a.host = JsonFields::text(json, "host");
  // The key must be there and hold a list, though the list may be empty. One bad department fails
  // the whole account.
  const Json& departments = JsonFields::member(json, "departments");
  if (!departments.is_array()) throw JsonReadError("\"departments\": expected a list");
  for (const Json& d : departments) a.departments.append(AccountDepartment::fromJson(d));
  const Json& sips = JsonFields::member(json, "sipForZvx");
  if (!sips.is_array()) throw JsonReadError("\"sipForZvx\": expected a list");
  for (const Json& s : sips) a.sipForZvx.append(elementText(s));
  a.apiToken = JsonFields::optionalText(json, "apiToken");
  a.userSocialNetworkId = JsonFields::optionalText(json, "userSocialNetworkId");
  a.crmIntegrationExists = JsonFields::booleanOr(json, "crmIntegrationExists", false);
  a.crmIntegrationEnabled = JsonFields::booleanOr(json, "crmIntegrationEnabled", false);
  a.disableRequestContactsDataToCRM = JsonFields::booleanOr(json, "disableRequestContactsDataToCRM", false);
  a.hasAccessToPowerDialer = JsonFields::booleanOr(json, "hasAccessToPowerDialer", false);
  a.campaignsHasNumbersForPowerDialer = JsonFields::booleanOr(json, "campaignsHasNumbersForPowerDialer", false);
  // A missing key or a value that is not a string becomes nullopt instead of an error, so settings
  // alone don't block a sign-in over their type.
  auto settings = json.find("settings");
  const std::optional<QString> base64 = settings != json.end() && settings->is_string()
                                            ? std::optional<QString>(JsonFields::q(settings->get<std::string>()))
                                            : std::nullopt;
  // Copies of the account share this object, which is const and so cannot be changed through one
  // of them.
  a._settings = std::make_shared<const Settings>(Settings::fromBase64(base64));
  a.pushTokens = readPushTokens(json);
  return a;
}

// An account read back from this JSON has no "settings" key, so fromBase64 gets nullopt; a caller
// that wants to keep the settings must pass them on with setSettings.
Json Account::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["kongAuthKey"] = JsonFields::s(kongAuthKey);
  j["employeeFio"] = JsonFields::s(employeeFio);
  j["lumoId"] = optionalText(lumoId);
  j["extensionNumber"] = JsonFields::s(extensionNumber);
  j["staffId"] = staffId;
  j["userId"] = userId;
  j["server"] = JsonFields::s(server);
  j["registrationServer"] = JsonFields::s(registrationServer);
  j["host"] = JsonFields::s(host);
  Json departmentsJson = Json::array();
  for (const auto& d : departments) departmentsJson.push_back(d.toJson());
  j["departments"] = std::move(departmentsJson);
  Json sips = Json::array();
  for (const auto& s : sipForZvx) sips.push_back(JsonFields::s(s));
  j["sipForZvx"] = std::move(sips);
  j["apiToken"] = optionalText(apiToken);
  j["userSocialNetworkId"] = optionalText(userSocialNetworkId);
  j["crmIntegrationExists"] = crmIntegrationExists;
  j["crmIntegrationEnabled"] = crmIntegrationEnabled;
  j["disableRequestContactsDataToCRM"] = disableRequestContactsDataToCRM;
  j["hasAccessToPowerDialer"] = hasAccessToPowerDialer;
  j["campaignsHasNumbersForPowerDialer"] = campaignsHasNumbersForPowerDialer;
  // No map is written as null and an empty map as {}, so fromJson can tell them apart again.
  if (pushTokens) {
    Json tokens = Json::object();
    for (auto it = pushTokens->begin(); it != pushTokens->end(); ++it)
      tokens[JsonFields::s(it.key())] = optionalText(it.value());
    j["pushTokens"] = std::move(tokens);
  } else {
    j["pushTokens"] = nullptr;
  }
  return j;
}

// Written out by hand because a defaulted comparison would include the _settings pointer and make
// two equal reads differ. A new field must be added here, in fromJson and in toJson. The order of
// departments and of sipForZvx counts.
bool Account::operator==(const Account& o) const {
  return id == o.id && kongAuthKey == o.kongAuthKey && employeeFio == o.employeeFio && lumoId == o.lumoId &&
         extensionNumber == o.extensionNumber && staffId == o.staffId && userId == o.userId && server == o.server &&
         registrationServer == o.registrationServer && host == o.host && departments == o.departments &&
         sipForZvx == o.sipForZvx && apiToken == o.apiToken && userSocialNetworkId == o.userSocialNetworkId &&
         crmIntegrationExists == o.crmIntegrationExists && crmIntegrationEnabled == o.crmIntegrationEnabled &&
         disableRequestContactsDataToCRM == o.disableRequestContactsDataToCRM &&
         hasAccessToPowerDialer == o.hasAccessToPowerDialer &&
         campaignsHasNumbersForPowerDialer == o.campaignsHasNumbersForPowerDialer && pushTokens == o.pushTokens;
}
