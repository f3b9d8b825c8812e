#pragma once
// One project SIP account of the sign-in answer.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "models/json_fields.h"

struct Settings;

struct AccountDepartment {
  qint64 id = 0;
  QString name;

  static AccountDepartment fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const AccountDepartment&) const = default;
};

// Push tokens of the user's devices: a text (or null) per device.
using PushTokens = QMap<QString, std::optional<QString>>;

struct Account {
  qint64 id = 0;
  QString kongAuthKey;
  QString employeeFio;
  std::optional<QString> lumoId;
  QString extensionNumber;
  qint64 staffId = 0;
  qint64 userId = 0;
  QString server;
  QString registrationServer;
  QString host;
  QList<AccountDepartment> departments;
  QStringList sipForZvx;
  std::optional<QString> apiToken;
  std::optional<QString> userSocialNetworkId;
  bool crmIntegrationExists = false;
  bool crmIntegrationEnabled = false;
  bool disableRequestContactsDataToCRM = false;
  bool hasAccessToPowerDialer = false;
  bool campaignsHasNumbersForPowerDialer = false;
  std::optional<PushTokens> pushTokens;

  // The account's cloud copy of the settings; the defaults when it had none or
  // an unreadable one. Read only: never written by toJson, not compared.
  const Settings& settings() const;
  void setSettings(std::shared_ptr<const Settings> s) { _settings = std::move(s); }

  // Throws JsonReadError when a required key is missing or of another type.
  static Account fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Account& o) const;

 private:
  std::shared_ptr<const Settings> _settings;
};
