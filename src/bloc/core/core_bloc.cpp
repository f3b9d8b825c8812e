#include "bloc/core/core_bloc.h"

#include <QCoroTask>

#include "app/app_internet_connection_checker.h"
#include "app/app_lifecycle.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "app/desktop_sleep_helper.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/core/route_observer.h"
#include "bloc/voip/voip_bloc.h"
#include "i18n/i18n.h"
#include "models/crm_call_data.h"
#include "reporting/error_reporter.h"
#include "repositories/audio_device_repository.h"
#include "repositories/call_history_repository.h"
#include "repositories/call_statistic_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/contact_book_repository.h"
#include "repositories/events_repository.h"
#include "repositories/inside_info_repository.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/notification_taskbar_repository.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "repositories/version_repository.h"
#include "services/audio_device_policy.h"
#include "services/check_helper.h"

namespace {
const QString kDearManager = QStringLiteral("Dear Manager");
constexpr const char* kCallViewRoute = "CallView";

void detachLogged(QCoro::Task<> task, const CoreBloc*, const QString& what) {
  vx::detach(std::move(task), QStringLiteral("CoreBloc ") + what);
}

QCoro::Task<> sendNotification(QString title, QString body, bool sound) {
  try {
    auto& sender = appNotify();
    if (!sender.isInitialized()) co_await sender.ensureInitialized();
    co_await sender.send(std::move(title), std::move(body), sound);
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("notification"));
  }
}

QCoro::Task<> reportPresence(UserRepository* user) { co_await user->sendQmtSipStatus(); }
QCoro::Task<> connectEvents(EventsRepository* events) {
  try {
    co_await events->connect();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("EventsRepository.connect"));
  }
}
QCoro::Task<> destroyEvents(EventsRepository* events) {
  try {
    co_await events->destroy();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("EventsRepository.destroy"));
  }
}
}  // namespace

CoreBloc::Collaborators CoreBloc::fromRepositoryList(VoIPBloc* voip, ApplicationSettingsBloc* applicationSettings,
                                                     bloc::BlocBase* powerDialer) {
  auto& r = RepositoryList::instance();
  return Collaborators{r.userRepository(),          r.notificationTaskbarRepository(),
                       voip,                        applicationSettings,
                       r.authenticationRepository(), r.messengerAPIRepository(),
                       r.settingsRepository(),      r.callHistoryRepository(),
                       r.contactBookRepository(),   r.clientsOnSiteRepository(),
                       r.audioDeviceRepository(),   r.insideInfoRepository(),
                       powerDialer,                 r.callStatisticRepository(),
                       r.mediaRepository(),         r.versionRepository(),
                       r.eventsRepository()};
}

CoreState CoreBloc::initialState(const Collaborators& c) {
  const std::optional<User> user = c.user.getUser();
  if (!user) throw std::runtime_error("the main window needs a signed-in user");
  const Settings settings = c.settings.getSettings();
  CoreState s;
  s.pageTitle = navigationTitle(2);
  s.navigationIndex = 2;
  s.isInternetAvailable = true;
  s.appStatus = user->appStatus;
  s.username = user->username.isEmpty() ? VX_TR("Unknown") : user->username;
  s.lang = settings.applicationSettings.lang;
  s.lastCheckVersionTime = QDateTime::currentDateTime();
  s.selectedAudioInput = settings.notificationsAndSoundsSettings.audioInput;
  s.selectedAudioOutput = settings.notificationsAndSoundsSettings.audioOutput;
  return s;
}

CoreBloc::CoreBloc(Collaborators c, QObject* navigator, Timings timings, QObject* parent)
    : AbstractEventsBloc(c.events, std::make_shared<CoreState>(initialState(c)), parent),
      _c(c),
      _timings(timings) {
  // The base construction registered the lifecycle, internet and server-event
  // listeners; the device-change listener joins them here.
  _audioDeviceListener = std::make_shared<AudioDevicesChangeListener>();
  _audioDeviceListener->onChange = [this] { addIfOpen(std::make_shared<CoreChangeAudioDeviceEvent>(true)); };
  _c.audioDevices.addListener(_audioDeviceListener);
  _audioDeviceListenerAdded = true;

  AudioDevicePolicy::Hooks hooks;
  hooks.currentStatus = [this] {
    const auto u = _c.user.getUser();
    return u ? u->appStatus : state()->appStatus;
  };
  hooks.setStatus = [this](AppStatus s) { addIfOpen(std::make_shared<UserSetAppStatusCoreEvent>(s)); };
  hooks.notify = [this](QString title, QString body) { notify(title, body, true); };
  hooks.isResumed = [] { return appLifecycle().isResumed(); };
  _audioPolicy = std::make_unique<AudioDevicePolicy>(_c.audioDevices, _c.settings, std::move(hooks));

  const User user = *_c.user.getUser();
  reporting::ErrorReporter::instance().setUser(nlohmann::ordered_json{{"id", QString::number(user.id).toStdString()},
                                                           {"username", user.username.toStdString()},
                                                           {"data", {{"sip", user.zvxSip.toStdString()}}}});

  on<NavigatePageCoreEvent>(&CoreBloc::_coreNavigatePage);
  on<UserSetAppStatusCoreEvent>(&CoreBloc::_userSetAppStatusCoreEvent);
  on<InternetAvailableEvent>(&CoreBloc::_internetConnected);
  on<InternetNotAvailableEvent>(&CoreBloc::_internetNotConnected);
  on<CoreCheckInternetConnectionEvent>(&CoreBloc::_coreCheckInternetConnectionEvent);
  on<CheckVersionEvent>(&CoreBloc::_checkVersionHandler);
  on<NewerVersionIsAvailableEvent>(&CoreBloc::_showVersionNotification);
  on<SetZVXCallStatisticRedisEvent>(&CoreBloc::_setZVXCallStatisticRedisEvent);
  on<DialogsWSSCoreEvent>(&CoreBloc::_dialogsWSSCoreEvent);
  on<CloseAppEvent>(&CoreBloc::_closeAppHandler);
  on<CancelCloseAppEvent>(&CoreBloc::_cancelCloseAppHandler);
  on<ConfirmCloseAppEvent>(&CoreBloc::_confirmCloseWindowAppHandler);
  on<_CloseWaitOverCoreEvent>(&CoreBloc::_closeWaitOver);
  on<ApplyAppSettingsEvent>(&CoreBloc::_applyAppSettingsHandler);
  on<CoreSaveSettingsToCloudEvent>(&CoreBloc::_coreSaveSettingsToCloud);
  on<CoreResetSaveSettingsToCloudSuccessEvent>(&CoreBloc::_coreResetSaveSettingsToCloudSuccess);
  on<CoreChangeCurrentPageEvent>(&CoreBloc::_coreChangeCurrentPage);
  on<CoreSetCurrentCallViewRouteEvent>(&CoreBloc::_coreSetCurrentCallViewRouteEvent);
  on<CoreScreenSizeChangedEvent>(&CoreBloc::_coreScreenSizeChangedEventEvent);
  on<CheckAppPermissionsCoreEvent>(&CoreBloc::_checkAppPermissionsCoreEvent);
  on<CoreInitAudioDeviceEvent>(&CoreBloc::_coreInitAudioDeviceEvent);
  on<CoreChangeAudioDeviceEvent>(&CoreBloc::_coreChangeAudioDeviceEvent);
  on<CoreUpdateAudioInputEvent>(&CoreBloc::_coreUpdateAudioInputEvent);
  on<CoreUpdateAudioOutputEvent>(&CoreBloc::_coreUpdateAudioOutputEvent);
  on<CoreSelectAudioDeviceErrorEvent>(&CoreBloc::_coreSelectAudioDeviceErrorEvent);

  namedEvent<NavigatePageCoreEvent>(QStringLiteral("NavigatePageCoreEvent"));
  namedEvent<UserSetAppStatusCoreEvent>(QStringLiteral("UserSetAppStatusCoreEvent"));
  namedEvent<CheckVersionEvent>(QStringLiteral("CheckVersionEvent"));
  namedEvent<NewerVersionIsAvailableEvent>(QStringLiteral("NewerVersionIsAvailableEvent"));
  namedEvent<SetZVXCallStatisticRedisEvent>(QStringLiteral("SetZVXCallStatisticRedisEvent"));
  namedEvent<DialogsWSSCoreEvent>(QStringLiteral("DialogsWSSCoreEvent"));
  namedEvent<CloseAppEvent>(QStringLiteral("CloseAppEvent"));
  namedEvent<CancelCloseAppEvent>(QStringLiteral("CancelCloseAppEvent"));
  namedEvent<ConfirmCloseAppEvent>(QStringLiteral("ConfirmCloseAppEvent"));
  namedEvent<ApplyAppSettingsEvent>(QStringLiteral("ApplyAppSettingsEvent"));
  namedEvent<CoreSaveSettingsToCloudEvent>(QStringLiteral("CoreSaveSettingsToCloudEvent"));
  namedEvent<CoreResetSaveSettingsToCloudSuccessEvent>(QStringLiteral("CoreResetSaveSettingsToCloudSuccessEvent"));
  namedEvent<CoreChangeCurrentPageEvent>(QStringLiteral("CoreChangeCurrentPageEvent"));
  namedEvent<CoreSetCurrentCallViewRouteEvent>(QStringLiteral("CoreSetCurrentCallViewRouteEvent"));
  namedEvent<CoreScreenSizeChangedEvent>(QStringLiteral("CoreScreenSizeChangedEvent"));
  namedEvent<CoreUpdateAudioInputEvent>(QStringLiteral("CoreUpdateAudioInputEvent"));
  namedEvent<CoreUpdateAudioOutputEvent>(QStringLiteral("CoreUpdateAudioOutputEvent"));
  namedEvent<CoreSelectAudioDeviceErrorEvent>(QStringLiteral("CoreSelectAudioDeviceErrorEvent"));

  for (QTimer* t : {&_dndTimer, &_callStatisticTimer, &_settingsSaveTimer, &_closeWaitTimer}) t->setSingleShot(true);
  connect(&_dndTimer, &QTimer::timeout, this, [this] {
    if (isClosed()) return;
    notify(kDearManager, VX_TR("You are back to online status now"), true);
    add<UserSetAppStatusCoreEvent>(AppStatus::online);
  });
  connect(&_callStatisticTimer, &QTimer::timeout, this, [this] {
    if (isClosed()) return;
    _callStatisticTimer.start(_timings.callStatisticMs);
    add<SetZVXCallStatisticRedisEvent>();
  });
  connect(&_settingsSaveTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<CoreSaveSettingsToCloudEvent>(false);
  });
  connect(&_closeWaitTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<_CloseWaitOverCoreEvent>();
  });
  _callStatisticTimer.start(_timings.callStatisticMs);

  // The periodic version check; stopped at close, so a later sign-in does not add another.
  connect(&_versionTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<CheckVersionEvent>();
  });
  _versionTimer.start(_timings.versionPeriodMs);

  followRoutes(navigator);
  // The title is a translation: it follows a language switch, on the page the user is on.
  _languageSubscription = connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, [this] {
    if (!isClosed()) add<NavigatePageCoreEvent>(state()->navigationIndex);
  });

  if (user.appStatus == AppStatus::dnd1h || user.appStatus == AppStatus::dnd1d) {
    if (user.dndUntil)
      _setDndTimer(*user.dndUntil);
    else
      add<UserSetAppStatusCoreEvent>(AppStatus::dnd);
  }

  _windowListener = std::make_shared<WindowListener>();
  _windowListener->onWindowResized = [this] { onWindowResized(); };
  _windowListener->onWindowClose = [this] { onWindowClose(); };
  appWindowManager().addListener(_windowListener);
  appWindowManager().setPreventClose(true);

  QPointer<CoreBloc> self(this);
  _sleepHelper = std::make_unique<DesktopSleepHelper>(DesktopSleepHelper::Callbacks{
      [self] {
        if (!self || !self->_c.voip || self->_c.voip->isClosed()) return;
        self->_c.voip->add(std::make_shared<const ReconnectVoIPEvent>());
        detachLogged(connectEvents(&self->_c.events), self, QStringLiteral("wake"));
      },
      [self] {
        // The computer is ending the session: nobody can answer the close
        // question, so the calls end and the window closes at once.
        if (!self || self->isClosed()) return;
        if (self->_c.voip && !self->_c.voip->isClosed())
          self->_c.voip->add(std::make_shared<const EndAllCallsVoIPEvent>());
        appWindowManager().setPreventClose(false);
        DesktopSleepHelper::terminateWindow();
      }});

  add<CoreInitAudioDeviceEvent>();
  add<CoreCheckInternetConnectionEvent>();
  add<CheckAppPermissionsCoreEvent>();
}

CoreBloc::~CoreBloc() { CoreBloc::close(); }

void CoreBloc::close() {
  if (isClosed()) return;
  _c.callHistory.dispose();
  _c.contactBook.dispose();
  _c.clientsOnSite.dispose();
  detachLogged(destroyEvents(&_c.events), this, QStringLiteral("close"));
  _dndTimer.stop();
  _callStatisticTimer.stop();
  _settingsSaveTimer.stop();
  _closeWaitTimer.stop();
  _c.taskbar.clearNotification();
  _c.media.dispose();
  reporting::ErrorReporter::instance().setUser(std::nullopt);
  _coreEventStream.close();
  // What creation registered with process-wide services is undone here, so
  // that each sign-in's main window leaves nothing behind.
  _versionTimer.stop();
  _routeObserver.reset();
  disconnect(_languageSubscription);
  if (_windowListener) appWindowManager().removeListener(_windowListener);
  _windowListener.reset();
  _sleepHelper.reset();
  AbstractEventsBloc::close();
}

void CoreBloc::addListeners() { AbstractEventsBloc::addListeners(); }

void CoreBloc::removeListeners() {
  AbstractEventsBloc::removeListeners();
  if (_audioDeviceListenerAdded) {
    _audioDeviceListenerAdded = false;
    _c.audioDevices.removeListener(_audioDeviceListener);
  }
}

void CoreBloc::addIfOpen(std::shared_ptr<const CoreEvent> event) {
  if (!isClosed()) add(EventPtr(std::move(event)));
}

void CoreBloc::notify(const QString& title, const QString& body, bool sound) {
  detachLogged(sendNotification(title, body, sound), this, QStringLiteral("notification"));
}

void CoreBloc::followRoutes(QObject* navigator) {
  _routeObserver.reset();
  _navigator = navigator;
  if (!navigator || isClosed()) return;
  _routeObserver = std::make_unique<RouteObserver>([this] { onRoutesChanged(); });
  if (!_routeObserver->observe(navigator))
    AppLogs::w(this, QStringLiteral("observeRoutes: the navigator tells no route changes"));
}

void CoreBloc::onRoutesChanged() {
  if (isClosed() || !_navigator) return;
  const QString name = _navigator->property("currentRoute").toString();
  if (name.isEmpty()) return;
  add<CoreChangeCurrentPageEvent>(name);
  if (name == QLatin1String(kCallViewRoute)) add<CoreSetCurrentCallViewRouteEvent>(name);
}

// ---- window notices

void CoreBloc::onWindowResized() {
  if (isClosed()) return;
  if (const std::optional<QSize> size = appWindowManager().getSize()) {
    if (_c.applicationSettings && !_c.applicationSettings->isClosed())
      _c.applicationSettings->add(
          std::make_shared<const ApplicationSettingsUpdateAppSizeEvent>(size->width(), size->height()));
    add<CoreScreenSizeChangedEvent>(QSizeF(*size));
  }
  _settingsSaveTimer.start(_timings.settingsSaveMs);
}

void CoreBloc::onWindowClose() {
  if (!isClosed()) add<CloseAppEvent>();
}

// ---- internet

void CoreBloc::onInternetOnline() {
  AppLogs::d(this, QStringLiteral("onInternetOnline"));
  if (isClosed()) return;
  detachLogged(reportPresence(&_c.user), this, QStringLiteral("presence"));
  add<InternetAvailableEvent>();
}

void CoreBloc::onInternetOffline() {
  AppLogs::d(this, QStringLiteral("onInternetOffline"));
  if (!isClosed()) add<InternetNotAvailableEvent>();
}

QCoro::Task<> CoreBloc::_coreCheckInternetConnectionEvent(std::shared_ptr<const CoreCheckInternetConnectionEvent>,
                                                          Emitter) {
  AppLogs::d(this, QStringLiteral("_coreCheckInternetConnectionEvent"));
  bool online = false;
  try {
    online = co_await appInternetChecker().isOnline();
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_coreCheckInternetConnectionEvent"));
  }
  if (isClosed()) co_return;
  if (online)
    add<InternetAvailableEvent>();
  else
    add<InternetNotAvailableEvent>();
}

QCoro::Task<> CoreBloc::_internetConnected(std::shared_ptr<const InternetAvailableEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_internetConnected");
  AppLogs::d(this, name);
  publish(emitter, {.isInternetAvailable = true});
  detachLogged(connectEvents(&_c.events), this, name);
  add<DialogsWSSCoreEvent>();
  add<CheckVersionEvent>();
  add<SetZVXCallStatisticRedisEvent>();
  _callStatisticTimer.start(_timings.callStatisticMs);
  // Each warm-up is tried even when an earlier one failed.
  try {
    co_await _c.callHistory.getCachedMyCallsList();
  } catch (...) {
    AppLogs::eCurrent(this, name + QStringLiteral(": my calls"));
  }
  if (isClosed()) co_return;
  try {
    co_await _c.callHistory.getCachedMissedCallsList();
  } catch (...) {
    AppLogs::eCurrent(this, name + QStringLiteral(": missed calls"));
  }
  if (isClosed()) co_return;
  try {
    co_await _c.contactBook.getCachedContactBookData();
  } catch (...) {
    AppLogs::eCurrent(this, name + QStringLiteral(": contact book"));
  }
  if (isClosed()) co_return;
  try {
    co_await _c.clientsOnSite.getCachedClientsOnSite();
  } catch (...) {
    AppLogs::eCurrent(this, name + QStringLiteral(": clients on site"));
  }
  if (isClosed()) co_return;
  if (_c.powerDialer && !_c.powerDialer->isClosed()) _c.powerDialer->add(QStringLiteral("PowerDialerLoadEvent"));
}

QCoro::Task<> CoreBloc::_internetNotConnected(std::shared_ptr<const InternetNotAvailableEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_internetNotConnected");
  AppLogs::d(this, name);
  try {
    co_await _c.events.dispose();
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
  publish(emitter, {.isInternetAvailable = false});
}

// ---- status and do-not-disturb

QCoro::Task<> CoreBloc::_userSetAppStatusCoreEvent(std::shared_ptr<const UserSetAppStatusCoreEvent> e,
                                                   Emitter emitter) {
  const QString name = QStringLiteral("_userSetAppStatusCoreEvent");
  AppLogs::d(this, name);
  const std::optional<User> stored = _c.user.getUser();
  if (!stored) {
    AppLogs::e(this, name, QStringLiteral("no stored user"));
    co_return;
  }
  User::Changes changes{.appStatus = e->status};
  const QDateTime now = QDateTime::currentDateTime();
  if (e->status == AppStatus::dnd1h || e->status == AppStatus::dnd1d) {
    const QDateTime until =
        now.addMSecs(e->status == AppStatus::dnd1h ? _timings.dnd1hMs : _timings.dnd1dMs);
    changes.dndUntil = until;
    _setDndTimer(until);
  } else {
    changes.clearDndUntil = true;
    _dndTimer.stop();
  }
  _c.user.setUser(stored->copyWith(changes));
  detachLogged(reportPresence(&_c.user), this, name);
  publish(emitter, {.appStatus = e->status});
  co_return;
}

void CoreBloc::_setDndTimer(const QDateTime& until) {
  _dndTimer.stop();
  const qint64 ms = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(until));
  _dndTimer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

// ---- version

QCoro::Task<> CoreBloc::_checkVersionHandler(std::shared_ptr<const CheckVersionEvent>, Emitter) {
  const QString name = QStringLiteral("_checkVersionHandler");
  AppLogs::d(this, name);
  const bool waited = co_await delay(_timings.versionDelayMs);
  if (!waited || isClosed()) co_return;
  QString answer;
  try {
    answer = co_await _c.version.checkVersion();
  } catch (...) {
    AppLogs::eCurrent(this, name);
    co_return;
  }
  if (isClosed() || answer == QLatin1String("none")) co_return;
  std::optional<NewVersionSeverity> severity = newVersionSeverityFromName(answer);
  if (!severity || *severity == NewVersionSeverity::none) {
    // "none" is handled above; any other unknown answer asks for an update.
    AppLogs::e(this, name, QStringLiteral("unknown severity: ") + answer.left(80));
    severity = NewVersionSeverity::critical;
  }
  add<NewerVersionIsAvailableEvent>(*severity);
}

QCoro::Task<> CoreBloc::_showVersionNotification(std::shared_ptr<const NewerVersionIsAvailableEvent> e,
                                                 Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_showVersionNotification"));
  if (e->severity != NewVersionSeverity::none) {
    notify(VX_TR("Newer version is available"), VX_TR("There is a newer version available for downloading"), true);
    if (e->severity == NewVersionSeverity::block) add<UserSetAppStatusCoreEvent>(AppStatus::dnd);
  }
  publish(emitter, {.newVersionSeverity = e->severity, .lastCheckVersionTime = QDateTime::currentDateTime()});
  co_return;
}

// ---- call statistics

QCoro::Task<> CoreBloc::_setZVXCallStatisticRedisEvent(std::shared_ptr<const SetZVXCallStatisticRedisEvent>, Emitter) {
  const QString name = QStringLiteral("_setZVXCallStatisticRedisEvent");
  AppLogs::d(this, name);
  try {
    const bool ok = co_await _c.callStatistic.setZVXCallStatisticRedis();
    AppLogs::d(this, name + QStringLiteral(": ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

// ---- dialog count

QCoro::Task<std::optional<CoreBloc::Dialogs>> CoreBloc::_getUpdatedDialogs() {
  // Both requests start before either is awaited.
  QCoro::Task<qint64> withoutManager = _c.messenger.getDialogsWithoutManager();
  QCoro::Task<QList<MessengerDialog>> opened = _c.messenger.getOpenedDialogsByManager();
  Dialogs d;
  bool failed = false;
  try {
    d.withoutManager = co_await std::move(withoutManager);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("_getUpdatedDialogs"));
    failed = true;
  }
  // The other request is awaited in any case: its frame must not outlive this one unawaited.
  try {
    d.opened = co_await std::move(opened);
  } catch (...) {
    if (!failed) AppLogs::eCurrent(this, QStringLiteral("_getUpdatedDialogs"));
    failed = true;
  }
  if (failed) co_return std::nullopt;
  co_return d;
}

int CoreBloc::_getDialogsCount(const Dialogs& d) {
  qint64 n = d.withoutManager;
  for (const auto& dialog : d.opened)
    if (dialog.direction == MessengerDialogChatMessageDirection::fromClient) ++n;
  return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

void CoreBloc::_updateDialogsCount(const Dialogs& d, quint64 generation) {
  if (!isClosed()) add<DialogsWSSCoreEvent>(_getDialogsCount(d), generation);
}

QCoro::Task<> CoreBloc::_dialogsWSSCoreEvent(std::shared_ptr<const DialogsWSSCoreEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_dialogsWSSCoreEvent");
  AppLogs::d(this, name);
  quint64 generation = e->generation;
  int count = 0;
  if (e->count) {
    count = *e->count;
    if (generation == 0) generation = ++_dialogsFetches;
  } else {
    generation = ++_dialogsFetches;
    const std::optional<Dialogs> d = co_await _getUpdatedDialogs();
    if (!d || isClosed()) co_return;
    count = _getDialogsCount(*d);
  }
  if (generation < _dialogsShown) {
    AppLogs::d(this, name + QStringLiteral(": an older count is dropped"));
    co_return;
  }
  _dialogsShown = generation;
  if (count < 1) {
    _c.taskbar.clearNotification();
    emitter(state()->removeNavigationMenuNotifyIndex());
  } else {
    _c.taskbar.setNotificationNumber(count);
    emitter(state()->addNavigationMenuNotifyIndex(count));
  }
}

// ---- application settings and the cloud copy

QCoro::Task<> CoreBloc::_applyAppSettingsHandler(std::shared_ptr<const ApplyAppSettingsEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_applyAppSettingsHandler");
  AppLogs::d(this, name);
  try {
    const ApplicationSettings a = _c.settings.getSettings().applicationSettings;
    co_await appWindowManager().setupWindowSize(WindowSetup{qRound(a.appWidth), qRound(a.appHeight), a.alwaysOnTop});
    publish(emitter, {.lang = a.lang});
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

QCoro::Task<> CoreBloc::_coreSaveSettingsToCloud(std::shared_ptr<const CoreSaveSettingsToCloudEvent> e,
                                                 Emitter emitter) {
  const QString name = QStringLiteral("_coreSaveSettingsToCloud");
  AppLogs::d(this, name);
  std::optional<bool> answer;
  try {
    answer = co_await _c.settings.saveSettingsToCloud();
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
  if (e->show) publish(emitter, {.isSaveSettingsToCloudSuccess = answer.value_or(false)});
}

QCoro::Task<> CoreBloc::_coreResetSaveSettingsToCloudSuccess(
    std::shared_ptr<const CoreResetSaveSettingsToCloudSuccessEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreResetSaveSettingsToCloudSuccess"));
  publish(emitter, {});
  co_return;
}

// ---- navigation, routes, size, permissions

QCoro::Task<> CoreBloc::_coreNavigatePage(std::shared_ptr<const NavigatePageCoreEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreNavigatePage"));
  if (e->index < 0 || e->index > 4) {
    AppLogs::w(this, QStringLiteral("_coreNavigatePage: no entry %1").arg(e->index));
    co_return;
  }
  publish(emitter, {.pageTitle = navigationTitle(e->index), .navigationIndex = e->index});
}

QCoro::Task<> CoreBloc::_coreChangeCurrentPage(std::shared_ptr<const CoreChangeCurrentPageEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreChangeCurrentPage"));
  publish(emitter, {.currentPageName = e->name});
  co_return;
}

QCoro::Task<> CoreBloc::_coreSetCurrentCallViewRouteEvent(std::shared_ptr<const CoreSetCurrentCallViewRouteEvent> e,
                                                          Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreSetCurrentCallViewRouteEvent"));
  publish(emitter, {.callViewRoute = e->route});
  co_return;
}

QCoro::Task<> CoreBloc::_coreScreenSizeChangedEventEvent(std::shared_ptr<const CoreScreenSizeChangedEvent> e,
                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreScreenSizeChangedEventEvent"));
  publish(emitter, {.screenSize = e->size});
  co_return;
}

QCoro::Task<> CoreBloc::_checkAppPermissionsCoreEvent(std::shared_ptr<const CheckAppPermissionsCoreEvent>, Emitter) {
  const QString name = QStringLiteral("_checkAppPermissionsCoreEvent");
  AppLogs::d(this, name);
  try {
    auto& sender = appNotify();
    if (sender.isPlatformCompliant()) co_await sender.ensureInitialized();
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

// ---- close flow

QCoro::Task<> CoreBloc::_closeAppHandler(std::shared_ptr<const CloseAppEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_closeAppHandler"));
  publish(emitter, {.closeWindows = true});
  co_return;
}

QCoro::Task<> CoreBloc::_cancelCloseAppHandler(std::shared_ptr<const CancelCloseAppEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_cancelCloseAppHandler"));
  // "No" also takes back an earlier "Yes": the window stays open.
  _closeWaitTimer.stop();
  publish(emitter, {.closeWindows = false, .confirmedCloseWindows = false, .closeWaitOver = false});
  co_return;
}

QCoro::Task<> CoreBloc::_confirmCloseWindowAppHandler(std::shared_ptr<const ConfirmCloseAppEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_confirmCloseWindowAppHandler"));
  // A call that never ends (a lost far end, a stuck agent) must not keep the window open for ever.
  if (!_closeWaitTimer.isActive() && !state()->confirmedCloseWindows) _closeWaitTimer.start(_timings.closeWaitMs);
  publish(emitter, {.confirmedCloseWindows = true});
  co_return;
}

QCoro::Task<> CoreBloc::_closeWaitOver(std::shared_ptr<const _CloseWaitOverCoreEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_closeWaitOver"));
  if (state()->confirmedCloseWindows) {
    AppLogs::w(this, QStringLiteral("_closeWaitOver: calls did not end; the window closes anyway"));
    publish(emitter, {.closeWaitOver = true});
  }
  co_return;
}

// ---- audio devices

QCoro::Task<> CoreBloc::_coreInitAudioDeviceEvent(std::shared_ptr<const CoreInitAudioDeviceEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_coreInitAudioDeviceEvent");
  AppLogs::d(this, name);
  AudioDeviceSelection current;
  current.selectedAudioInput = state()->selectedAudioInput;
  current.selectedAudioOutput = state()->selectedAudioOutput;
  std::optional<AudioDeviceSelection> next;
  try {
    next = co_await _audioPolicy->init(current);
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
  if (isClosed()) co_return;
  if (!next) {
    add<CoreSelectAudioDeviceErrorEvent>();
    co_return;
  }
  publish(emitter, {.mediaDeviceAccessError = next->mediaDeviceAccessError,
                    .listAudioOutputDevices = next->listAudioOutputDevices,
                    .listAudioInputDevices = next->listAudioInputDevices,
                    .selectedAudioInput = next->selectedAudioInput,
                    .selectedAudioOutput = next->selectedAudioOutput});
}

QCoro::Task<> CoreBloc::_coreChangeAudioDeviceEvent(std::shared_ptr<const CoreChangeAudioDeviceEvent>,
                                                    Emitter emitter) {
  const QString name = QStringLiteral("_coreChangeAudioDeviceEvent");
  AppLogs::d(this, name);
  const bool settled = co_await delay(_timings.audioSettleMs);
  if (!settled || isClosed()) co_return;
  const CoreState& s = *state();
  AudioDeviceSelection current;
  bool failed = false;
  std::optional<AudioDeviceSelection> next;
  if (!s.listAudioInputDevices || !s.listAudioOutputDevices) {
    AppLogs::e(this, name, QStringLiteral("the device lists were never read"));
    failed = true;
  } else {
    current.listAudioInputDevices = *s.listAudioInputDevices;
    current.listAudioOutputDevices = *s.listAudioOutputDevices;
    current.selectedAudioInput = s.selectedAudioInput;
    current.selectedAudioOutput = s.selectedAudioOutput;
    current.mediaDeviceAccessError = s.mediaDeviceAccessError;
    current.isAudioDevicesListChanged = s.isAudioDevicesListChanged;
    try {
      next = co_await _audioPolicy->change(current);
    } catch (...) {
      AppLogs::eCurrent(this, name);
      failed = true;
    }
  }
  if (isClosed()) co_return;
  if (failed) {
    add<CoreSelectAudioDeviceErrorEvent>();
    co_return;
  }
  if (!next) co_return;
  if (next->mediaDeviceAccessError && !current.mediaDeviceAccessError)
    AppLogs::w(this, name + QStringLiteral(": no microphone or speaker is available (%1 inputs, %2 outputs); "
                                           "do not disturb until one is back")
                                .arg(next->listAudioInputDevices.size())
                                .arg(next->listAudioOutputDevices.size()));
  publish(emitter, {.mediaDeviceAccessError = next->mediaDeviceAccessError,
                    .listAudioOutputDevices = next->listAudioOutputDevices,
                    .listAudioInputDevices = next->listAudioInputDevices,
                    .selectedAudioInput = next->selectedAudioInput,
                    .selectedAudioOutput = next->selectedAudioOutput,
                    .isAudioDevicesListChanged = next->isAudioDevicesListChanged});
}

QCoro::Task<> CoreBloc::_coreUpdateAudioInputEvent(std::shared_ptr<const CoreUpdateAudioInputEvent> e,
                                                   Emitter emitter) {
  co_await _updateAudioDevice(QStringLiteral("_coreUpdateAudioInputEvent"), e->device, true, std::move(emitter));
}

QCoro::Task<> CoreBloc::_coreUpdateAudioOutputEvent(std::shared_ptr<const CoreUpdateAudioOutputEvent> e,
                                                    Emitter emitter) {
  co_await _updateAudioDevice(QStringLiteral("_coreUpdateAudioOutputEvent"), e->device, false, std::move(emitter));
}

QCoro::Task<> CoreBloc::_updateAudioDevice(QString name, AudioDevice device, bool input, Emitter emitter) {
  AppLogs::d(this, name);
  AudioDeviceSelection current;
  current.selectedAudioInput = state()->selectedAudioInput;
  current.selectedAudioOutput = state()->selectedAudioOutput;
  std::optional<AudioDeviceSelection> next;
  try {
    if (input)
      next = co_await _audioPolicy->updateInput(current, device);
    else
      next = co_await _audioPolicy->updateOutput(current, device);
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
  if (isClosed()) co_return;
  if (!next) {
    add<CoreSelectAudioDeviceErrorEvent>();
    co_return;
  }
  if (input)
    publish(emitter, {.selectedAudioInput = next->selectedAudioInput});
  else
    publish(emitter, {.selectedAudioOutput = next->selectedAudioOutput});
}

QCoro::Task<> CoreBloc::_coreSelectAudioDeviceErrorEvent(std::shared_ptr<const CoreSelectAudioDeviceErrorEvent>,
                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreSelectAudioDeviceErrorEvent"));
  publish(emitter, {.isSelectAudioDeviceError = true});
  co_return;
}

// ---- server-event callbacks

void CoreBloc::onChatMessage(const MessengerWSSDialogChat& chat) {
  AppLogs::d(this, QStringLiteral("onChatMessage"));
  if (!isClosed()) detachLogged(chatMessage(QPointer<CoreBloc>(this), chat), this, QStringLiteral("onChatMessage"));
}

QCoro::Task<> CoreBloc::chatMessage(QPointer<CoreBloc> self, MessengerWSSDialogChat chat) {
  const quint64 generation = ++self->_dialogsFetches;
  const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
  if (!self || self->isClosed() || !d) co_return;
  self->_updateDialogsCount(*d, generation);
  self->_coreEventStream.add(std::make_shared<const ChatMessageWSSCoreEvent>(d->withoutManager, d->opened, chat));
  if (self->openedDialogId == chat.dialogId && appLifecycle().isResumed()) co_return;
  if (chat.lastMessage.isEmpty()) co_return;
  const auto& n = self->_c.settings.getSettings().notificationsAndSoundsSettings;
  if (chat.lastMessage.last().direction != MessengerDialogChatMessageDirection::fromManager &&
      n.isMessengerPushNotificationEnabled)
    self->notify(kDearManager, VX_TR("You have a message from ") + chat.client,
                 n.isMessengerSoundNotificationOnMessageEnabled);
}

void CoreBloc::onNewDialogEvent() {
  AppLogs::d(this, QStringLiteral("onNewDialogEvent"));
  if (isClosed()) return;
  const auto& n = _c.settings.getSettings().notificationsAndSoundsSettings;
  if (n.isMessengerPushNotificationEnabled)
    notify(kDearManager, VX_TR("You have a new dialog in queue"), n.isMessengerSoundNotificationOnDialogueEnabled);
  detachLogged(newDialog(QPointer<CoreBloc>(this)), this, QStringLiteral("onNewDialogEvent"));
}

QCoro::Task<> CoreBloc::newDialog(QPointer<CoreBloc> self) {
  const quint64 generation = ++self->_dialogsFetches;
  const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
  if (!self || self->isClosed() || !d) co_return;
  self->_updateDialogsCount(*d, generation);
  self->_coreEventStream.add(std::make_shared<const NewDialogNotificationWSSCoreEvent>(d->withoutManager));
}

void CoreBloc::onDialogTakenEvent() {
  AppLogs::d(this, QStringLiteral("onDialogTakenEvent"));
  if (!isClosed())
    detachLogged(dialogTakenOrClosed(QPointer<CoreBloc>(this), true), this, QStringLiteral("onDialogTakenEvent"));
}

void CoreBloc::onDialogClosedEvent() {
  AppLogs::d(this, QStringLiteral("onDialogClosedEvent"));
  if (!isClosed())
    detachLogged(dialogTakenOrClosed(QPointer<CoreBloc>(this), false), this, QStringLiteral("onDialogClosedEvent"));
}

QCoro::Task<> CoreBloc::dialogTakenOrClosed(QPointer<CoreBloc> self, bool taken) {
  const quint64 generation = ++self->_dialogsFetches;
  const std::optional<Dialogs> d = co_await self->_getUpdatedDialogs();
  if (!self || self->isClosed() || !d) co_return;
  self->_updateDialogsCount(*d, generation);
  if (taken)
    self->_coreEventStream.add(std::make_shared<const DialogTakenNotificationWSSCoreEvent>(d->withoutManager, d->opened));
  else
    self->_coreEventStream.add(
        std::make_shared<const DialogClosedNotificationWSSCoreEvent>(d->withoutManager, d->opened));
}

void CoreBloc::onOutBoundCallEvent(const QString& to, const QString& from) {
  AppLogs::d(this, QStringLiteral("onOutBoundCallEvent"));
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  _c.voip->add(std::make_shared<const SetClientDataFromTelephonyEvent>(to, QString(), from, QString()));
}

void CoreBloc::onTransferCall(const QString& originClid, const QString& caller, const QString& to,
                              const std::optional<QString>& clientId) {
  AppLogs::d(this, QStringLiteral("onTransferCall: originClid: %1 caller: %2 to: %3 clientId: %4")
                       .arg(originClid, caller, to, clientId.value_or(QStringLiteral("null"))));
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  _c.voip->add(std::make_shared<const SetActiveCallNumberAfterTransferEvent>(caller, originClid, to, clientId));
}

void CoreBloc::onCrmData(const QString& caller, const nlohmann::ordered_json& data) {
  AppLogs::d(this, QStringLiteral("onCrmData"));
  if (isClosed() || !_c.voip || _c.voip->isClosed()) return;
  try {
    auto crm = std::make_shared<const CRMCallData>(CRMCallData::fromJson(data));
    const std::optional<QString> clientName = crm->getClientName();
    if (!clientName) return;
    _c.voip->add(std::make_shared<const SetClientNameToCallVoIPEvent>(caller, *clientName));
    _c.voip->add(std::make_shared<const SetCrmDataToCallVoIPEvent>(caller, crm));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("onCrmData: ") + caller);
  }
}

void CoreBloc::onContactsSyncedMiniCrm() {
  AppLogs::d(this, QStringLiteral("onContactsSyncedMiniCrm"));
  if (!isClosed()) detachLogged(contactsSynced(QPointer<CoreBloc>(this)), this, QStringLiteral("onContactsSyncedMiniCrm"));
}

QCoro::Task<> CoreBloc::contactsSynced(QPointer<CoreBloc> self) {
  const QString name = QStringLiteral("onContactsSyncedMiniCrm");
  const std::optional<User> user = self->_c.user.getUser();
  VoIPBloc* voip = self->_c.voip;
  if (!user || !voip || voip->isClosed() || !voip->state()->activeCall) co_return;
  // The lookup is for this call; its answer goes to this call, whichever call is active by then.
  const QString number = voip->state()->activeCall->number;
  const QString callId = voip->state()->activeCall->id;
  if (checkNumberIsSip(number) || number.size() <= 5 || user->crmIntegrationExists) co_return;
  CRMCallData answer;
  try {
    answer = co_await self->_c.insideInfo.getCallerDataFromCRM(number);
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), name + QStringLiteral(": ") + number);
    co_return;
  }
  if (!self || self->isClosed()) co_return;
  voip = self->_c.voip;
  if (!voip || voip->isClosed() || !voip->state()->calls || !voip->state()->calls->contains(callId)) {
    AppLogs::e(self.data(), name, QStringLiteral("the call of %1 ended during the lookup").arg(number));
    co_return;
  }
  const QString clientName = answer.getClientName().value_or(number);
  voip->add(std::make_shared<const SetClientNameToCallVoIPEvent>(number, clientName));
  voip->add(std::make_shared<const SetCrmDataToCallVoIPEvent>(number, std::make_shared<const CRMCallData>(answer)));
}
