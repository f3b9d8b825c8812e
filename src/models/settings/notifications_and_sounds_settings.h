#pragma once
// The notifications-and-sounds section: ringtone, its volume, the messenger
// notification flags and the chosen audio devices. Its pages change the fields
// of a record they have read and write the record back (there is no copyWith).
#include <QString>

#include <optional>

#include "models/audio_device.h"
#include "models/json_fields.h"

struct NotificationsAndSoundsSettings {
  double ringtoneVolumeLevel = 100;
  QString ringtoneFileName = QStringLiteral("ringtone.mp3");
  bool isMessengerPushNotificationEnabled = true;
  bool isMessengerSoundNotificationOnDialogueEnabled = true;
  bool isMessengerSoundNotificationOnMessageEnabled = true;
  std::optional<AudioDevice> audioInput;
  std::optional<AudioDevice> audioOutput;
  // The name the user picked; the copy is kept under a generated file name.
  // Empty for the built-in ringtone (the file name is shown then).
  QString ringtoneDisplayName;

  QString shownRingtoneName() const { return ringtoneDisplayName.isEmpty() ? ringtoneFileName : ringtoneDisplayName; }

  static NotificationsAndSoundsSettings defaultState() { return {}; }
  static NotificationsAndSoundsSettings fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const NotificationsAndSoundsSettings&) const = default;
};
