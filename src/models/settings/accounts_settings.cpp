/*
 * Converts the account list to and from an object with one "accounts" array, element by element in
 * the same order.
 */
#include "models/settings/accounts_settings.h"

AccountsSettings AccountsSettings::fromJson(const Json& json) {
  JsonFields::object(json, "accountsSettings");
  const Json& list = JsonFields::member(json, "accounts");
  if (!list.is_array()) throw JsonReadError("\"accounts\": expected a list");
  AccountsSettings s;
  for (const Json& a : list) s.accounts.append(Account::fromJson(a));
  return s;
}

Json AccountsSettings::toJson() const {
  Json list = Json::array();
  for (const auto& a : accounts) list.push_back(a.toJson());
  Json j = Json::object();
  j["accounts"] = std::move(list);
  return j;
}

// A given but empty list clears the accounts; only an absent one keeps them.
AccountsSettings AccountsSettings::copyWith(std::optional<QList<Account>> list) const {
  return AccountsSettings{list ? *list : accounts};
}
