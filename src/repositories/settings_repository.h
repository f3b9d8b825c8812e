#pragma once
// Reads and writes the settings record and sends its cloud copy.
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>

#include "data_providers/cloud_settings_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "app/listener_list.h"

// The renewed sign-in stored the account's copy in place of the record: what
// the window applied from the record before (its language) follows it.
struct SettingsReplacedListener {
  std::function<void()> onReplaced;
};

class SettingsRepository {
 public:
  // Without the user and cloud providers (the start-up's own reading) there is no cloud copy.
  explicit SettingsRepository(std::shared_ptr<SettingsDataProvider> settings,
                              std::shared_ptr<UserDataProvider> user = nullptr,
                              std::shared_ptr<CloudSettingsDataProvider> cloud = nullptr);

  // The stored record, or the defaults when nothing can be read.
  Settings getSettings() const;
  void setSettings(const Settings& settings);
  // The service's answer, or nothing when the copy could not be sent. Never throws.
  QCoro::Task<std::optional<bool>> saveSettingsToCloud();
  // A change was written since the service last accepted a copy: leaving the
  // window or the session now would lose it, as the next sign-in brings the
  // service's copy back.
  bool hasUnsentChange() const { return _changes != _copied; }

  void addReplacedListener(const std::shared_ptr<SettingsReplacedListener>& l) { _replaced.add(l); }
  void removeReplacedListener(const std::shared_ptr<SettingsReplacedListener>& l) { _replaced.remove(l); }
  void noteReplacedByAccount() {
    _replaced.forEach([](SettingsReplacedListener& l) {
      if (l.onReplaced) l.onReplaced();
    });
  }

 private:
  std::shared_ptr<SettingsDataProvider> _settingsDataProvider;
  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<CloudSettingsDataProvider> _cloudSettingsDataProvider;
  ListenerList<SettingsReplacedListener> _replaced;
  quint64 _changes = 0;  // writes so far
  quint64 _copied = 0;   // the writes the newest accepted copy holds
};
