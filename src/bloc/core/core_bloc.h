#pragma once
// The main window's state machine: presence and do-not-disturb, internet up
// and down, the version check, the unanswered-dialog badge, the close flow,
// the cloud copy of the settings, the audio devices, and the listener through
// which the server events reach the main window. It lives exactly as long as
// the "/core" route.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "base/broadcast.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/core/core_event.h"
#include "bloc/core/core_state.h"

class UserRepository;
class NotificationTaskbarRepository;
class VoIPBloc;
class ApplicationSettingsBloc;
class AuthenticationRepository;
class MessengerAPIRepository;
class SettingsRepository;
struct SettingsReplacedListener;
class CallHistoryRepository;
class ContactBookRepository;
class ClientsOnSiteRepository;
class AudioDeviceRepository;
class InsideInfoRepository;
class CallStatisticRepository;
class MediaRepository;
class VersionRepository;
class EventsRepository;
class AudioDevicePolicy;
class DesktopSleepHelper;
class RouteObserver;
struct WindowListener;
struct AudioDevicesChangeListener;
namespace bloc {
class BlocBase;
}

// The delays of the main window's timers (shorter in tests).
struct CoreBlocTimings {
  qint64 dnd1hMs = 3600LL * 1000;
  qint64 dnd1dMs = 86400LL * 1000;
  int callStatisticMs = 86400 * 1000;
  int versionPeriodMs = 14400 * 1000;
  int versionDelayMs = 1000;
  int settingsSaveMs = 300 * 1000;
  int audioSettleMs = 2000;
  // How long a confirmed close waits for the calls to end before it closes anyway.
  int closeWaitMs = 10 * 1000;
};

class CoreBloc : public AbstractEventsBloc<CoreEvent, CoreState> {
 public:
  // The order number of a dialog fetch that starts now, for a count or list that another
  // machine fetches itself (see DialogsWSSCoreEvent::generation).
  quint64 nextDialogsFetch() { return ++_dialogsFetches; }
  struct Collaborators {
    UserRepository& user;
    NotificationTaskbarRepository& taskbar;
    VoIPBloc* voip;  // none: no telephony (the server's call events go nowhere)
    ApplicationSettingsBloc* applicationSettings;
    AuthenticationRepository& authentication;
    MessengerAPIRepository& messenger;
    SettingsRepository& settings;
    CallHistoryRepository& callHistory;
    ContactBookRepository& contactBook;
    ClientsOnSiteRepository& clientsOnSite;
    AudioDeviceRepository& audioDevices;
    InsideInfoRepository& insideInfo;
    QPointer<bloc::BlocBase> powerDialer;  // none: no power dialer (it may close before this machine)
    CallStatisticRepository& callStatistic;
    MediaRepository& media;
    VersionRepository& version;
    EventsRepository& events;
  };
  using Timings = CoreBlocTimings;
  // The application's repositories, with the route's three machines.
  static Collaborators fromRepositoryList(VoIPBloc* voip, ApplicationSettingsBloc* applicationSettings,
                                          bloc::BlocBase* powerDialer);

  // Throws without a stored user. `navigator`: the route observer (a navigator
  // with the "stackChanged" signal and the "currentRoute" property), or none.
  CoreBloc(Collaborators c, QObject* navigator = nullptr, Timings timings = Timings(), QObject* parent = nullptr);
  ~CoreBloc() override;
  void close() override;

  // The id of the messenger chat the user has open (empty: none).
  QString openedDialogId;
  // The messenger items (late subscribers miss earlier ones).
  vx::Broadcast<std::shared_ptr<const CoreEvent>>& coreEventStream() { return _coreEventStream; }

  // Follows the routes of this navigator from now on (replaces an earlier one).
  void followRoutes(QObject* navigator);

  // Window notices.
  void onWindowResized();
  void onWindowClose();

  bool isVersionTimerActive() const { return _versionTimer.isActive(); }
  bool isDndTimerActive() const { return _dndTimer.isActive(); }
  bool isSettingsSaveTimerActive() const { return _settingsSaveTimer.isActive(); }
  bool isCallStatisticTimerActive() const { return _callStatisticTimer.isActive(); }
  bool hasSleepReceiver() const { return _sleepHelper != nullptr; }

  // "CoreBloc" for BlocProvider is not registered: the main window's scope creates it.

 protected:
  void addListeners() override;
  void removeListeners() override;
  void onInternetOnline() override;
  void onInternetOffline() override;
  void onNewDialogEvent() override;
  void onDialogTakenEvent() override;
  void onDialogClosedEvent() override;
  void onOutBoundCallEvent(const QString& to, const QString& from) override;
  void onCrmData(const QString& caller, const nlohmann::ordered_json& data) override;
  void onTransferCall(const QString& originClid, const QString& caller, const QString& to,
                      const std::optional<QString>& clientId) override;
  void onContactsSyncedMiniCrm() override;
  void onChatMessage(const MessengerWSSDialogChat& chat) override;

 private:
  using Changes = CoreState::Changes;
  void publish(const Emitter& emitter, const Changes& c) const { emitter(state()->copyWith(c)); }
  static CoreState initialState(const Collaborators& c);
  void addIfOpen(std::shared_ptr<const CoreEvent> event);
  void _setDndTimer(const QDateTime& until);
  void notify(const QString& title, const QString& body, bool sound);
  void onRoutesChanged();

  // The dialog pair: the count without a manager and the manager's opened dialogs.
  struct Dialogs {
    qint64 withoutManager = 0;
    QList<MessengerDialog> opened;
  };
  QCoro::Task<std::optional<Dialogs>> _getUpdatedDialogs();
  static int _getDialogsCount(const Dialogs& d);
  void _updateDialogsCount(const Dialogs& d, quint64 generation);

  // server-event callbacks (the dispatcher does not wait for them)
  // Chat messages are taken in batches: one fetch of the lists in flight, the messages that
  // come meanwhile wait for the next one, so a burst costs a few fetches, not one each.
  static QCoro::Task<> chatMessages(QPointer<CoreBloc> self);
  static constexpr int kChatFetchSpacingMs = 500;
  static QCoro::Task<> newDialog(QPointer<CoreBloc> self);
  static QCoro::Task<> dialogTakenOrClosed(QPointer<CoreBloc> self, bool taken);
  static QCoro::Task<> contactsSynced(QPointer<CoreBloc> self);

  // handlers
  QCoro::Task<> _coreNavigatePage(std::shared_ptr<const NavigatePageCoreEvent> e, Emitter emitter);
  QCoro::Task<> _userSetAppStatusCoreEvent(std::shared_ptr<const UserSetAppStatusCoreEvent> e, Emitter emitter);
  QCoro::Task<> _internetConnected(std::shared_ptr<const InternetAvailableEvent> e, Emitter emitter);
  QCoro::Task<> _internetNotConnected(std::shared_ptr<const InternetNotAvailableEvent> e, Emitter emitter);
  QCoro::Task<> _coreCheckInternetConnectionEvent(std::shared_ptr<const CoreCheckInternetConnectionEvent> e,
                                                  Emitter emitter);
  QCoro::Task<> _checkVersionHandler(std::shared_ptr<const CheckVersionEvent> e, Emitter emitter);
  QCoro::Task<> _showVersionNotification(std::shared_ptr<const NewerVersionIsAvailableEvent> e, Emitter emitter);
  QCoro::Task<> _setZVXCallStatisticRedisEvent(std::shared_ptr<const SetZVXCallStatisticRedisEvent> e,
                                               Emitter emitter);
  QCoro::Task<> _dialogsWSSCoreEvent(std::shared_ptr<const DialogsWSSCoreEvent> e, Emitter emitter);
  QCoro::Task<> _closeAppHandler(std::shared_ptr<const CloseAppEvent> e, Emitter emitter);
  QCoro::Task<> _cancelCloseAppHandler(std::shared_ptr<const CancelCloseAppEvent> e, Emitter emitter);
  QCoro::Task<> _confirmCloseWindowAppHandler(std::shared_ptr<const ConfirmCloseAppEvent> e, Emitter emitter);
  QCoro::Task<> _closeWaitOver(std::shared_ptr<const _CloseWaitOverCoreEvent> e, Emitter emitter);
  QCoro::Task<> _storedLanguage(std::shared_ptr<const _StoredLanguageCoreEvent> e, Emitter emitter);
  QCoro::Task<> _applyAppSettingsHandler(std::shared_ptr<const ApplyAppSettingsEvent> e, Emitter emitter);
  QCoro::Task<> _coreSaveSettingsToCloud(std::shared_ptr<const CoreSaveSettingsToCloudEvent> e, Emitter emitter);
  QCoro::Task<> _coreResetSaveSettingsToCloudSuccess(std::shared_ptr<const CoreResetSaveSettingsToCloudSuccessEvent> e,
                                                     Emitter emitter);
  QCoro::Task<> _coreChangeCurrentPage(std::shared_ptr<const CoreChangeCurrentPageEvent> e, Emitter emitter);
  QCoro::Task<> _coreSetCurrentCallViewRouteEvent(std::shared_ptr<const CoreSetCurrentCallViewRouteEvent> e,
                                                  Emitter emitter);
  QCoro::Task<> _coreScreenSizeChangedEventEvent(std::shared_ptr<const CoreScreenSizeChangedEvent> e, Emitter emitter);
  QCoro::Task<> _checkAppPermissionsCoreEvent(std::shared_ptr<const CheckAppPermissionsCoreEvent> e, Emitter emitter);
  QCoro::Task<> _coreInitAudioDeviceEvent(std::shared_ptr<const CoreInitAudioDeviceEvent> e, Emitter emitter);
  QCoro::Task<> _coreChangeAudioDeviceEvent(std::shared_ptr<const CoreChangeAudioDeviceEvent> e, Emitter emitter);
  QCoro::Task<> _coreUpdateAudioInputEvent(std::shared_ptr<const CoreUpdateAudioInputEvent> e, Emitter emitter);
  QCoro::Task<> _coreUpdateAudioOutputEvent(std::shared_ptr<const CoreUpdateAudioOutputEvent> e, Emitter emitter);
  // The user's pick of a microphone (input) or a speaker.
  QCoro::Task<> _updateAudioDevice(QString name, AudioDevice device, bool input, Emitter emitter);
  QCoro::Task<> _coreSelectAudioDeviceErrorEvent(std::shared_ptr<const CoreSelectAudioDeviceErrorEvent> e,
                                                 Emitter emitter);

  Collaborators _c;
  Timings _timings;
  vx::Broadcast<std::shared_ptr<const CoreEvent>> _coreEventStream;
  std::shared_ptr<AudioDevicesChangeListener> _audioDeviceListener;
  bool _audioDeviceListenerAdded = false;
  std::unique_ptr<AudioDevicePolicy> _audioPolicy;
  QTimer _dndTimer;
  QTimer _callStatisticTimer;
  QTimer _settingsSaveTimer;
  QTimer _versionTimer;
  QTimer _closeWaitTimer;
  QPointer<QObject> _navigator;
  std::unique_ptr<RouteObserver> _routeObserver;
  QMetaObject::Connection _languageSubscription;
  std::shared_ptr<SettingsReplacedListener> _settingsReplacedListener;
  std::shared_ptr<WindowListener> _windowListener;
  std::unique_ptr<DesktopSleepHelper> _sleepHelper;
  // Dialog counts: each fetch takes the next number; a count from an older
  // fetch than the one shown is dropped.
  quint64 _dialogsFetches = 0;
  QList<MessengerWSSDialogChat> _pendingChats;
  bool _chatFetchRunning = false;
  // Since the last fetch for chat messages, over every run of chatMessages(): messages that
  // each come after the previous fetch has ended are spaced too.
  QElapsedTimer _sinceChatFetch;
  quint64 _dialogsShown = 0;
};
