/*
 * Turns the section into a JSON object and back. Two file-local helpers map an unset audio device
 * to null and null to an unset device, so that state survives a round trip. The ringtone's display
 * name is the one key that may be left out on writing, and reading accepts its absence.
 */
#include "models/settings/notifications_and_sounds_settings.h"

namespace {
// Absence is tested first because json.at would throw for a missing key; an error in a present
// device passes on and fails the section.
std::optional<AudioDevice> device(const Json& json, const char* key) {
  if (JsonFields::isAbsent(json, key)) return std::nullopt;
  return AudioDevice::fromJson(json.at(key));
}
Json deviceJson(const std::optional<AudioDevice>& d) { return d ? d->toJson() : Json(nullptr); }
}  // namespace

NotificationsAndSoundsSettings NotificationsAndSoundsSettings::fromJson(const Json& json) {
  JsonFields::object(json, "notificationsAndSoundsSettings");
  NotificationsAndSoundsSettings s;
  s.ringtoneVolumeLevel = JsonFields::real(json, "ringtoneVolumeLevel");
  s.isMessengerPushNotificationEnabled = JsonFields::boolean(json, "isMessengerPushNotificationEnabled");
  s.isMessengerSoundNotificationOnDialogueEnabled = JsonFields::boolean(json, "isMessengerSoundNotificationOnDialogueEnabled");
  s.isMessengerSoundNotificationOnMessageEnabled = JsonFields::boolean(json, "isMessengerSoundNotificationOnMessageEnabled");
  s.ringtoneFileName = JsonFields::text(json, "ringtoneFileName");
  s.audioInput = device(json, "audioInput");
  s.audioOutput = device(json, "audioOutput");
  // An absent name becomes the empty text, which makes shownRingtoneName use the file name.
  s.ringtoneDisplayName = JsonFields::optionalText(json, "ringtoneDisplayName").value_or(QString());
  return s;
}

Json NotificationsAndSoundsSettings::toJson() const {
  Json j = Json::object();
  j["ringtoneVolumeLevel"] = ringtoneVolumeLevel;
  j["ringtoneFileName"] = JsonFields::s(ringtoneFileName);
  j["isMessengerPushNotificationEnabled"] = isMessengerPushNotificationEnabled;
  j["isMessengerSoundNotificationOnDialogueEnabled"] = isMessengerSoundNotificationOnDialogueEnabled;
  j["isMessengerSoundNotificationOnMessageEnabled"] = isMessengerSoundNotificationOnMessageEnabled;
  j["audioInput"] = deviceJson(audioInput);
  j["audioOutput"] = deviceJson(audioOutput);
  // Only for a picked ringtone, so a record without one keeps its known form.
  if (!ringtoneDisplayName.isEmpty()) j["ringtoneDisplayName"] = JsonFields::s(ringtoneDisplayName);
  return j;
}
