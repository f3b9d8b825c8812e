/*
 * Defines the requests that the settings bloc handles, each a small immutable-by-use value passed
 * as a shared pointer to const. Events that come from the page are built by fromVariant, which
 * turns a loose map of fields into typed members and falls back to Qt's default conversions when a
 * field is missing. The device-change event has no such builder, since the bloc creates it itself.
 * Range checks and file work are left to the handlers.
 */
#pragma once
// Events of the notifications-and-sounds page.
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

#include "bloc/bloc/abstract_state.h"

struct NotificationsAndSoundsSettingsEvent : AbstractEvent {};

struct ChangeRingtoneVolumeLevelEvent : bloc::ValueOf<ChangeRingtoneVolumeLevelEvent, NotificationsAndSoundsSettingsEvent> {
  explicit ChangeRingtoneVolumeLevelEvent(double v) : ringtoneVolumeLevel(v) {}
  double ringtoneVolumeLevel;
  auto props() const { return std::tie(ringtoneVolumeLevel); }
  // {ringtoneVolumeLevel}
  static std::shared_ptr<const ChangeRingtoneVolumeLevelEvent> fromVariant(const QVariantMap& f) {
    // A missing or non-numeric field reads as 0, which the handler accepts and saves as volume 0.
    // The range is clamped there, not here.
    return std::make_shared<ChangeRingtoneVolumeLevelEvent>(f.value(QStringLiteral("ringtoneVolumeLevel")).toDouble());
  }
};

// Registered but sent by nothing: the page changes both sound flags with the push flag.
struct ChangeMessengerSoundNotificationOnDialogueEvent
    : bloc::ValueOf<ChangeMessengerSoundNotificationOnDialogueEvent, NotificationsAndSoundsSettingsEvent> {};
struct ChangeMessengerSoundNotificationOnMessageEvent
    : bloc::ValueOf<ChangeMessengerSoundNotificationOnMessageEvent, NotificationsAndSoundsSettingsEvent> {};

struct ChangeMessengerPushNotificationEvent
    : bloc::ValueOf<ChangeMessengerPushNotificationEvent, NotificationsAndSoundsSettingsEvent> {
  explicit ChangeMessengerPushNotificationEvent(bool v) : isEnabled(v) {}
  bool isEnabled;
  auto props() const { return std::tie(isEnabled); }
  // {isEnabled}
  static std::shared_ptr<const ChangeMessengerPushNotificationEvent> fromVariant(const QVariantMap& f) {
    // A missing field reads as false, and the handler then switches off all three messenger flags.
    return std::make_shared<ChangeMessengerPushNotificationEvent>(f.value(QStringLiteral("isEnabled")).toBool());
  }
};

// The file picker's answer: the picked paths, or none when it was closed without a choice.
struct UploadRingtoneEvent : bloc::ValueOf<UploadRingtoneEvent, NotificationsAndSoundsSettingsEvent> {
  explicit UploadRingtoneEvent(std::optional<QStringList> r) : result(std::move(r)) {}
  std::optional<QStringList> result;
  auto props() const { return std::tie(result); }
  // {files: [paths or file URLs]}; no "files" (or an empty list) is no choice.
  static std::shared_ptr<const UploadRingtoneEvent> fromVariant(const QVariantMap& f) {
    const QVariantList files = f.value(QStringLiteral("files")).toList();
    // The handler treats nullopt and an empty list alike and returns without touching the
    // settings.
    if (files.isEmpty()) return std::make_shared<UploadRingtoneEvent>(std::nullopt);
    QStringList paths;
    for (const QVariant& v : files) {
      const QUrl url = v.toUrl();
      paths << (url.isLocalFile() ? url.toLocalFile() : v.toString());
    }
    return std::make_shared<UploadRingtoneEvent>(paths);
  }
};

// Carries no data: the handler takes the file and volume from the stored settings when it runs, so
// a volume change must be saved before it can be heard in a preview.
struct PlayRingtoneEvent : bloc::ValueOf<PlayRingtoneEvent, NotificationsAndSoundsSettingsEvent> {
  static std::shared_ptr<const PlayRingtoneEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<PlayRingtoneEvent>();
  }
};

struct UseDefaultRingtoneEvent : bloc::ValueOf<UseDefaultRingtoneEvent, NotificationsAndSoundsSettingsEvent> {
  static std::shared_ptr<const UseDefaultRingtoneEvent> fromVariant(const QVariantMap&) {
    return std::make_shared<UseDefaultRingtoneEvent>();
  }
};

struct NotificationsAndSoundsSettingsCoreChangedEvent
    : bloc::ValueOf<NotificationsAndSoundsSettingsCoreChangedEvent, NotificationsAndSoundsSettingsEvent> {
  // The value comes from CoreDevices::hash and is copied into the state unchanged.
  explicit NotificationsAndSoundsSettingsCoreChangedEvent(qint64 h) : coreStateHash(h) {}
  qint64 coreStateHash;
  auto props() const { return std::tie(coreStateHash); }
};
