/*
 * Keeps the raw records in plain fields and derives the view's texts from them when a property is
 * read, so no formatted copy is stored that could fall behind. A state starts from init with the
 * app info, settings and user, and later steps go through copyWith, which takes a Changes value
 * naming what is new. Two states are equal when their props() tuples are equal, and that tuple
 * covers all the data fields.
 */
#pragma once
// The debug page's state: the records as read when the page was made (or
// reloaded), the replacement registration server being edited, the push token
// and the audio devices. The view reads its tabs as ready-made lines.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "bloc/voip_settings/voip_settings_state.h"
#include "models/app_info.h"
#include "models/audio_device.h"
#include "models/inputs/server_inputs.h"
#include "models/settings/settings.h"
#include "models/user.h"

struct DebugState : bloc::ValueOf<DebugState, AbstractState> {
  // Q_GADGET has no signals, so the view learns of a change by getting a new state. The macro also
  // ends in a private section, which is why the fields need the public label below.
  Q_GADGET
  Q_PROPERTY(QStringList appInfoLines READ appInfoLines)
  Q_PROPERTY(QString pushTokenLine READ pushTokenLine)
  Q_PROPERTY(QStringList debugConfigLines READ debugConfigLines)
  Q_PROPERTY(QStringList accountLines READ accountLines)
  Q_PROPERTY(QStringList storageLines READ storageLines)
  Q_PROPERTY(QStringList inputDeviceLines READ inputDeviceLines)
  Q_PROPERTY(QStringList outputDeviceLines READ outputDeviceLines)
  Q_PROPERTY(QStringList permissionLines READ permissionLines)
  Q_PROPERTY(QString registrationServer READ registrationServerValue)
  Q_PROPERTY(QString registrationServerError READ registrationServerError)
  Q_PROPERTY(QString formStatus READ formStatusName)
  // The signed-in account's own server, and the replacement in force (stored), empty when none.
  Q_PROPERTY(QString accountRegistrationServer READ accountRegistrationServer)
  Q_PROPERTY(QString storedRegistrationServer READ storedRegistrationServer)

 public:
  std::optional<AppInfo> appInfo;
  Settings settings;
  std::optional<User> user;
  // The server in the edit field, with its own validation error. The one in force sits in
  // settings.debugSettings.registrationServer, and the two may differ while editing.
  RegistrationServer registrationServer;
  SettingsFormStatus formStatus = SettingsFormStatus::initial;
  std::optional<QString> pushToken;
  std::optional<AudioDevice> defaultInputDevice;
  std::optional<AudioDevice> defaultOutputDevice;
  std::optional<QList<AudioDevice>> inputDevices;
  std::optional<QList<AudioDevice>> outputDevices;

  // What copyWith is to replace. In the nested optionals the outer level says whether the field is
  // named at all and the inner one is the new value: assigning std::nullopt to pushToken leaves it
  // unnamed, while assigning an empty std::optional<QString> names it with no token. There is no
  // slot for appInfo, settings or user, so fresh ones need init.
  struct Changes {
    std::optional<RegistrationServer> registrationServer;
    std::optional<SettingsFormStatus> formStatus;
    std::optional<std::optional<QString>> pushToken;
    std::optional<std::optional<AudioDevice>> defaultInputDevice;
    std::optional<std::optional<AudioDevice>> defaultOutputDevice;
    std::optional<std::optional<QList<AudioDevice>>> inputDevices;
    std::optional<std::optional<QList<AudioDevice>>> outputDevices;
  };

  static DebugState init(std::optional<AppInfo> appInfo, Settings settings, std::optional<User> user);
  DebugState copyWith(const Changes& c) const;

  // A tuple of references, not copies. A new data field has to be added here too, or states that
  // differ only in it compare equal.
  auto props() const {
    return std::tie(appInfo, settings, user, registrationServer, formStatus, pushToken, defaultInputDevice,
                    defaultOutputDevice, inputDevices, outputDevices);
  }
  bool operator==(const DebugState& o) const { return props() == o.props(); }

  QStringList appInfoLines() const;
  QString pushTokenLine() const;
  QStringList debugConfigLines() const;
  QStringList accountLines() const;
  QStringList storageLines() const;
  QStringList inputDeviceLines() const;
  QStringList outputDeviceLines() const;
  QStringList permissionLines() const;
  QString registrationServerValue() const { return registrationServer.value(); }
  // QML has no optional type, so a valid entry reads as an empty error text.
  QString registrationServerError() const { return registrationServer.errorText().value_or(QString()); }
  QString formStatusName() const { return settingsFormStatusName(formStatus); }
  QString accountRegistrationServer() const { return user ? user->registrationServer : QString(); }
  QString storedRegistrationServer() const { return settings.debugSettings.registrationServer; }
};
