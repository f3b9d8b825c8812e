#pragma once
// The stored settings record: nine sections in a fixed order (the order of
// its JSON object and of equality).
#include <QString>

#include <optional>

#include "models/json_fields.h"
#include "models/settings/accounts_settings.h"
#include "models/settings/application_settings.h"
#include "models/settings/call_history_settings.h"
#include "models/settings/debug_settings.h"
#include "models/settings/media_settings.h"
#include "models/settings/notifications_and_sounds_settings.h"
#include "models/settings/power_dialer_settings.h"
#include "models/settings/vantix_settings.h"
#include "models/settings/voip_settings.h"

struct Settings {
  AccountsSettings accountsSettings;
  ApplicationSettings applicationSettings;
  NotificationsAndSoundsSettings notificationsAndSoundsSettings;
  VantixSettings vantixSettings;
  CallHistorySettings callHistorySettings;
  VoIPSettings voIPSettings;
  PowerDialerSettings powerDialerSettings;
  DebugSettings debugSettings;
  MediaSettings mediaSettings;

  // The sections that copyWith may replace; the other three are changed in
  // place on a record that was read, then written back.
  struct Changes {
    std::optional<AccountsSettings> accountsSettings;
    std::optional<ApplicationSettings> applicationSettings;
    std::optional<CallHistorySettings> callHistorySettings;
    std::optional<DebugSettings> debugSettings;
    std::optional<VantixSettings> vantixSettings;
    std::optional<MediaSettings> mediaSettings;
  };

  static Settings defaultState() { return {}; }
  // Throws JsonReadError when any section does not read: one bad section costs the whole record.
  static Settings fromJson(const Json& json);
  Json toJson() const;
  // Base64 of the UTF-8 JSON text. Nothing, or anything that does not decode
  // and read, gives the defaults (a failure is logged); it never throws.
  static Settings fromBase64(const std::optional<QString>& text);
  QString toBase64() const;
  Settings copyWith(const Changes& c) const;
  bool operator==(const Settings&) const = default;
};
