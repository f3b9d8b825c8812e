#pragma once
// The accounts of the last sign-in answer, kept in the settings record.
#include <QList>

#include "models/account.h"
#include "models/json_fields.h"

struct AccountsSettings {
  QList<Account> accounts;

  static AccountsSettings defaultState() { return {}; }
  static AccountsSettings fromJson(const Json& json);
  // Accounts are written without their settings.
  Json toJson() const;
  AccountsSettings copyWith(std::optional<QList<Account>> accounts) const;
  bool operator==(const AccountsSettings&) const = default;
};
