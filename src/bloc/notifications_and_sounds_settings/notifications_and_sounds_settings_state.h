/*
 * Holds the values the page binds to, as a snapshot that is replaced rather than edited. It starts
 * from the stored settings through fromSettings, and each later state is made by copyWith from the
 * one before, with a Changes value naming only the fields that differ. Equality runs over props,
 * so a field left out there could change without two states comparing as different.
 */
#pragma once
// The notifications-and-sounds page's state: the ringtone, its volume, the
// messenger flags, a one-shot error text and the hash of the main window's
// last device change.
#include <QObject>
#include <QString>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/settings/notifications_and_sounds_settings.h"

struct NotificationsAndSoundsSettingsState : bloc::ValueOf<NotificationsAndSoundsSettingsState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(double ringtoneVolumeLevel MEMBER ringtoneVolumeLevel)
  Q_PROPERTY(bool isMessengerPushNotificationEnabled MEMBER isMessengerPushNotificationEnabled)
  Q_PROPERTY(bool isMessengerSoundNotificationOnDialogueEnabled MEMBER isMessengerSoundNotificationOnDialogueEnabled)
  Q_PROPERTY(bool isMessengerSoundNotificationOnMessageEnabled MEMBER isMessengerSoundNotificationOnMessageEnabled)
  Q_PROPERTY(QString ringtoneFileName MEMBER ringtoneFileName)
  // What the page shows for the ringtone: the picked file's own name.
  Q_PROPERTY(QString ringtoneName READ ringtoneName)
  Q_PROPERTY(bool isDefaultRingtone READ isDefaultRingtone)
  Q_PROPERTY(QString errorMessage MEMBER errorMessage)
  Q_PROPERTY(qint64 coreStateHash MEMBER coreStateHash)

 public:
  double ringtoneVolumeLevel = 100;
  bool isMessengerPushNotificationEnabled = true;
  bool isMessengerSoundNotificationOnDialogueEnabled = true;
  bool isMessengerSoundNotificationOnMessageEnabled = true;
  QString ringtoneFileName = QStringLiteral("ringtone.mp3");
  // Empty when no picked name is recorded, as after a reset to the default; ringtoneName then
  // shows the file name.
  QString ringtoneDisplayName;
  QString errorMessage;
  // Stays 0 until the first core-changed event is handled; the devices read when the bloc is
  // constructed do not set it.
  qint64 coreStateHash = 0;

  // An absent member means "keep the old value", which differs from a given but empty one:
  // QString() for ringtoneDisplayName clears the name, nullopt leaves it. Only errorMessage
  // departs from this.
  struct Changes {
    std::optional<double> ringtoneVolumeLevel;
    std::optional<bool> isMessengerPushNotificationEnabled;
    std::optional<bool> isMessengerSoundNotificationOnDialogueEnabled;
    std::optional<bool> isMessengerSoundNotificationOnMessageEnabled;
    std::optional<QString> ringtoneFileName;
    std::optional<QString> ringtoneDisplayName;
    std::optional<QString> errorMessage;  // one-shot: empty unless given
    std::optional<qint64> coreStateHash;
  };

  // The error text and the device hash are not stored settings, so they keep their defaults here.
  static NotificationsAndSoundsSettingsState fromSettings(const NotificationsAndSoundsSettings& s) {
    NotificationsAndSoundsSettingsState st;
    st.ringtoneVolumeLevel = s.ringtoneVolumeLevel;
    st.isMessengerPushNotificationEnabled = s.isMessengerPushNotificationEnabled;
    st.isMessengerSoundNotificationOnDialogueEnabled = s.isMessengerSoundNotificationOnDialogueEnabled;
    st.isMessengerSoundNotificationOnMessageEnabled = s.isMessengerSoundNotificationOnMessageEnabled;
    st.ringtoneFileName = s.ringtoneFileName;
    st.ringtoneDisplayName = s.ringtoneDisplayName;
    return st;
  }
  // Leaves this object untouched and returns the changed copy. A new field needs a line here as
  // well as in Changes, otherwise a given value would be dropped silently.
  NotificationsAndSoundsSettingsState copyWith(const Changes& c) const {
    NotificationsAndSoundsSettingsState st = *this;
    if (c.ringtoneVolumeLevel) st.ringtoneVolumeLevel = *c.ringtoneVolumeLevel;
    if (c.isMessengerPushNotificationEnabled) st.isMessengerPushNotificationEnabled = *c.isMessengerPushNotificationEnabled;
    if (c.isMessengerSoundNotificationOnDialogueEnabled)
      st.isMessengerSoundNotificationOnDialogueEnabled = *c.isMessengerSoundNotificationOnDialogueEnabled;
    if (c.isMessengerSoundNotificationOnMessageEnabled)
      st.isMessengerSoundNotificationOnMessageEnabled = *c.isMessengerSoundNotificationOnMessageEnabled;
    if (c.ringtoneFileName) st.ringtoneFileName = *c.ringtoneFileName;
    if (c.ringtoneDisplayName) st.ringtoneDisplayName = *c.ringtoneDisplayName;
    // Not carried over like the others: after a failed upload has set a text, the next copyWith
    // without one, even for a volume or device change, clears it.
    st.errorMessage = c.errorMessage.value_or(QString());
    if (c.coreStateHash) st.coreStateHash = *c.coreStateHash;
    return st;
  }
  // The tuple holds references to the members, so it must not outlive the state it was taken from.
  auto props() const {
    return std::tie(ringtoneVolumeLevel, isMessengerPushNotificationEnabled, isMessengerSoundNotificationOnDialogueEnabled,
                    isMessengerSoundNotificationOnMessageEnabled, ringtoneFileName, ringtoneDisplayName, errorMessage,
                    coreStateHash);
  }
  bool operator==(const NotificationsAndSoundsSettingsState& o) const { return props() == o.props(); }

  // The stored copy may have another name than the picked file, so the recorded display name wins:
  // with "song.mp3" recorded that is shown, and with none the result is ringtoneFileName.
  QString ringtoneName() const { return ringtoneDisplayName.isEmpty() ? ringtoneFileName : ringtoneDisplayName; }
  // Decided by the file name alone; the display name plays no part.
  bool isDefaultRingtone() const { return ringtoneFileName == QStringLiteral("ringtone.mp3"); }
};
