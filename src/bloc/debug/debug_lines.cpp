/*
 * Turns stored records into display lines, hiding what may not be shown. User and settings records
 * are walked together with a tree of rules that names the visible keys, while the debug
 * configuration passes through with just its proxy credentials replaced. The masking functions
 * return JSON of the same shape, which lines() then flattens to text, so a record has to be masked
 * before it is given to lines().
 */
#include "bloc/debug/debug_lines.h"

#include <QUrl>

#include <map>
#include <memory>

namespace debug_lines {

namespace {

// An allow-list node: `all` shows the whole value; otherwise the keys of an
// object (or of each object of a list) that may be shown, each with its own node.
struct Rule {
  bool all = false;
  std::map<std::string, std::shared_ptr<const Rule>> keys;
};
using RulePtr = std::shared_ptr<const Rule>;

// One shared node serves all places that show a value whole. It opens everything beneath it,
// including nested keys added later; use keys() where parts must stay hidden.
RulePtr all() {
  static const RulePtr r = std::make_shared<const Rule>(Rule{true, {}});
  return r;
}

RulePtr keys(std::initializer_list<std::pair<const std::string, RulePtr>> list) {
  return std::make_shared<const Rule>(Rule{false, std::map<std::string, RulePtr>(list)});
}

// Walks value and rule together. A list passes its own rule on to its elements, so with id and
// name allowed, [{"id":1,"name":"A","pin":5}] keeps id and name and masks pin. The key itself
// stays visible.
Json apply(const Json& value, const RulePtr& rule) {
  if (rule->all) return value;
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& v : value) out.push_back(apply(v, rule));
    return out;
  }
  // The rule expects an object here; a plain value or null has no keys to check, so it is masked
  // whole.
  if (!value.is_object()) return JsonFields::s(kMask);
  Json out = Json::object();
  for (auto it = value.begin(); it != value.end(); ++it) {
    auto r = rule->keys.find(it.key());
    out[it.key()] = r == rule->keys.end() ? Json(JsonFields::s(kMask)) : apply(it.value(), r->second);
  }
  return out;
}

// The account fields that are no secret (tokens, keys, the social-network id and push tokens are left out).
std::map<std::string, RulePtr> accountKeys() {
  return {{"id", all()},
          {"employeeFio", all()},
          {"lumoId", all()},
          {"extensionNumber", all()},
          {"staffId", all()},
          {"userId", all()},
          {"server", all()},
          {"registrationServer", all()},
          {"host", all()},
          {"departments", keys({{"id", all()}, {"name", all()}})},
          {"sipForZvx", all()},
          {"crmIntegrationExists", all()},
          {"crmIntegrationEnabled", all()},
          {"disableRequestContactsDataToCRM", all()},
          {"hasAccessToPowerDialer", all()},
          {"campaignsHasNumbersForPowerDialer", all()}};
}

RulePtr userRule() {
  auto k = accountKeys();
  // insert() keeps an entry that already exists, so a key repeated here would not change its rule
  // from accountKeys().
  k.insert({{"appStatus", all()},
            {"username", all()},
            {"zvxSip", all()},
            {"loginType", all()},
            {"dndUntil", all()},
            {"miniCrmAccess", keys({{"expired", all()}})}});
  return std::make_shared<const Rule>(Rule{false, std::move(k)});
}

RulePtr settingsRule() {
  const RulePtr account = std::make_shared<const Rule>(Rule{false, accountKeys()});
  return keys({{"accountsSettings", keys({{"accounts", account}})},
               {"applicationSettings", all()},
               {"notificationsAndSoundsSettings", all()},
               {"vantixSettings", all()},
               {"callHistorySettings", all()},
               {"voIPSettings", all()},
               {"powerDialerSettings", all()},
               {"debugSettings", all()},
               {"mediaSettings", all()}});
}

// Strings are taken as they are because dump() would put quotes around them; other values become
// compact JSON, so a nested object still fits on one line.
QString text(const Json& v) {
  if (v.is_string()) return JsonFields::q(v.get<std::string>());
  return JsonFields::q(v.dump());
}

}  // namespace

Json maskUser(const Json& user) {
  static const RulePtr rule = userRule();
  return apply(user, rule);
}

Json maskSettings(const Json& settings) {
  static const RulePtr rule = settingsRule();
  return apply(settings, rule);
}

Json maskDebugConfig(const Json& config) {
  Json out = config;
  // A proxy address may carry a user and password: only the address shows.
  if (out.contains("DEBUG_PROXY") && out["DEBUG_PROXY"].is_string()) {
    QUrl url(JsonFields::q(out["DEBUG_PROXY"].get<std::string>()));
    if (url.isValid() && !url.userInfo().isEmpty()) {
      // Replaces user and password together, so a user name without a password is hidden as well.
      url.setUserInfo(kMask);
      out["DEBUG_PROXY"] = JsonFields::s(url.toString());
    }
  }
  return out;
}

QStringList lines(const Json& object) {
  QStringList out;
  if (!object.is_object()) return out;
  for (auto it = object.begin(); it != object.end(); ++it) out << JsonFields::q(it.key()) + QStringLiteral(": ") + text(it.value());
  return out;
}

}  // namespace debug_lines
