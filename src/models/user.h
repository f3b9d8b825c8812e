#pragma once
// The signed-in user: the chosen account plus what only the client knows.
#include <QDateTime>
#include <QString>

#include <optional>

#include "models/account.h"
#include "models/mini_crm_access.h"

// Presence status, stored by index.
enum class AppStatus { online = 0, dnd1h = 1, dnd1d = 2, dnd = 3 };
// The status menu's label (a translation key).
QString appStatusText(AppStatus status);

// How the user signed in, stored by name.
enum class LoginType { googleOauth, appleOauth, credentials };
QString loginTypeName(LoginType type);
std::optional<LoginType> loginTypeFromName(const QString& name);

struct User : Account {
  AppStatus appStatus = AppStatus::online;
  QString username;
  QString password;
  QString zvxPassword;
  QString zvxSip;
  LoginType loginType = LoginType::credentials;
  std::optional<QDateTime> dndUntil;
  std::optional<MiniCrmAccess> miniCrmAccess;
  // The status the user had when the device policy set do-not-disturb for
  // lack of a device: it comes back with the devices, also after a restart.
  // Stored only while set ("statusBeforeDeviceDnd", a status index).
  std::optional<AppStatus> statusBeforeDeviceDnd;

  struct Changes {
    std::optional<AppStatus> appStatus;
    std::optional<bool> campaignsHasNumbersForPowerDialer;
    std::optional<QDateTime> dndUntil;
    std::optional<bool> hasAccessToPowerDialer;
    std::optional<MiniCrmAccess> miniCrmAccess;
    // Ends a timed do-not-disturb: dndUntil becomes none (a given dndUntil is ignored then).
    bool clearDndUntil = false;
  };

  // Copies every account field except its settings and push tokens.
  static User fromAccount(const Account& account, AppStatus appStatus, const QString& username, const QString& password,
                          const QString& zvxPassword, const QString& zvxSip, std::optional<QDateTime> dndUntil,
                          std::optional<MiniCrmAccess> miniCrmAccess, LoginType loginType);
  // Throws JsonReadError when the record does not read.
  static User fromJson(const Json& json);
  Json toJson() const;
  // A field not given keeps its value; miniCrmAccess cannot be cleared here, dndUntil only by clearDndUntil.
  User copyWith(const Changes& c) const;
  bool operator==(const User& o) const;
};
