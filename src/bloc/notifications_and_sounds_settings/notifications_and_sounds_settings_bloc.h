#pragma once
// The notifications-and-sounds settings: the ringtone (picked copy, reset,
// preview), its volume, the messenger notification flags, and the main
// window's audio devices followed for the page's two drop-downs.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <memory>
#include <optional>

#include "bloc/bloc/base_bloc.h"
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_event.h"
#include "bloc/notifications_and_sounds_settings/notifications_and_sounds_settings_state.h"

class SettingsRepository;
class AppPlayer;

class NotificationsAndSoundsSettingsBloc
    : public BaseBloc<NotificationsAndSoundsSettingsEvent, NotificationsAndSoundsSettingsState> {
  Q_OBJECT
  // The main window's devices as {id, label, type} maps, and its selection (a map or null).
  Q_PROPERTY(QVariantList inputDevices READ inputDevices NOTIFY devicesChanged)
  Q_PROPERTY(QVariantList outputDevices READ outputDevices NOTIFY devicesChanged)
  Q_PROPERTY(QVariant selectedInput READ selectedInput NOTIFY devicesChanged)
  Q_PROPERTY(QVariant selectedOutput READ selectedOutput NOTIFY devicesChanged)
  Q_PROPERTY(bool previewPlaying READ previewPlaying NOTIFY previewPlayingChanged)

 public:
  // The preview stops by itself after this long.
  static constexpr int kPreviewMs = 5000;

  // coreBloc: the main window's state machine (may be none: no devices then).
  NotificationsAndSoundsSettingsBloc(SettingsRepository& settingsRepository, bloc::BlocBase* coreBloc,
                                     QObject* parent = nullptr);
  ~NotificationsAndSoundsSettingsBloc() override;
  void close() override;

  QVariantList inputDevices() const { return _current ? _current->inputs.value_or(QVariantList()) : QVariantList(); }
  QVariantList outputDevices() const { return _current ? _current->outputs.value_or(QVariantList()) : QVariantList(); }
  QVariant selectedInput() const { return _current ? _current->selectedInput : QVariant(); }
  QVariant selectedOutput() const { return _current ? _current->selectedOutput : QVariant(); }
  bool previewPlaying() const { return bool(_player); }

  static void registerFactory();

  // What the page takes of a main-window state.
  struct CoreDevices {
    std::optional<QVariantList> inputs;
    std::optional<QVariantList> outputs;
    QVariant selectedInput;
    QVariant selectedOutput;
    bool sameAs(const CoreDevices& o) const;
    qint64 hash() const;
  };
  static CoreDevices readCoreDevices(const bloc::BlocBase* coreBloc);

 signals:
  void devicesChanged();
  void previewPlayingChanged();

 private:
  QCoro::Task<> _changeCallVolumeLevelEvent(std::shared_ptr<const ChangeRingtoneVolumeLevelEvent> e, Emitter emitter);
  QCoro::Task<> _changeMessengerSoundNotificationOnDialogueEvent(
      std::shared_ptr<const ChangeMessengerSoundNotificationOnDialogueEvent> e, Emitter emitter);
  QCoro::Task<> _changeMessengerSoundNotificationOnMessageEvent(
      std::shared_ptr<const ChangeMessengerSoundNotificationOnMessageEvent> e, Emitter emitter);
  QCoro::Task<> _changeMessengerPushNotificationEvent(std::shared_ptr<const ChangeMessengerPushNotificationEvent> e,
                                                      Emitter emitter);
  QCoro::Task<> _uploadRingtoneEvent(std::shared_ptr<const UploadRingtoneEvent> e, Emitter emitter);
  QCoro::Task<> _playRingtoneEvent(std::shared_ptr<const PlayRingtoneEvent> e, Emitter emitter);
  QCoro::Task<> _useDefaultRingtoneEvent(std::shared_ptr<const UseDefaultRingtoneEvent> e, Emitter emitter);
  QCoro::Task<> _notificationsAndSoundsSettingsCoreChangedEvent(
      std::shared_ptr<const NotificationsAndSoundsSettingsCoreChangedEvent> e, Emitter emitter);

  void onCoreState();
  void stopPreview();

  SettingsRepository& _settingsRepository;
  QPointer<bloc::BlocBase> _coreBloc;
  QMetaObject::Connection _coreBlocStreamSubscription;
  std::optional<CoreDevices> _previousCoreState;
  std::optional<CoreDevices> _currentCoreState;
  std::optional<CoreDevices> _current;  // what the drop-downs show (the latest seen, or the one at opening)
  std::shared_ptr<AppPlayer> _player;
  QTimer _playerTimer;
};
