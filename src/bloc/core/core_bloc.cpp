// The main-window machine's life: its collaborators, creation, listeners, routes and close.
#include "bloc/core/core_bloc.h"

#include <QCoroTask>

#include "app/app_internet_connection_checker.h"
#include "app/app_lifecycle.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "app/desktop_sleep_helper.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/core/core_bloc_helpers.h"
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

using namespace core_bloc_helpers;

namespace {
// Builds the main window's machine and takes it down again. The constructor derives the first
// state from the stored user and settings, hooks the machine to audio devices, routes, language,
// settings, window and sleep notices, and binds the events to their handlers. Those outside
// callbacks do not emit a state themselves: what should change the state is queued as an event,
// and its handler emits. close() undoes the registrations and also runs from the destructor, so it
// has to tolerate a second call.
constexpr const char* kCallViewRoute = "CallView";

// The texts are taken by value because the task is detached and outlives the caller's strings. The
// sender is initialized on first use, and an exception ends in the log, so a failed notification
// never reaches the machine.
QCoro::Task<> sendNotification(QString title, QString body, bool sound) {
  try {
    auto& sender = appNotify();
    if (!sender.isInitialized()) co_await sender.ensureInitialized();
    co_await sender.send(std::move(title), std::move(body), sound);
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("notification"));
  }
}

// Works on the repository alone and logs under a plain name instead of an object, because close()
// starts it without waiting and the machine may be freed before the task ends.
QCoro::Task<> destroyEvents(EventsRepository* events) {
  try {
    co_await events->destroy();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("EventsRepository.destroy"));
  }
}
}  // namespace

// The values are matched to the fields of Collaborators by position, so a new field has to be
// inserted at the same place in both lists.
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

// Static because it runs while the base class is still being constructed, when no member may be
// used. It reads the collaborators it is given and nothing else.
CoreState CoreBloc::initialState(const Collaborators& c) {
  const std::optional<User> user = c.user.getUser();
  if (!user) throw std::runtime_error("the main window needs a signed-in user");
  const Settings settings = c.settings.getSettings();
  CoreState s;
  // Title and index are set from the same entry, as _coreNavigatePage() does later, so the first
  // page and its heading agree.
  s.pageTitle = navigationTitle(2);
  s.navigationIndex = 2;
  // Assumed until the CoreCheckInternetConnectionEvent queued at the end of the constructor brings
  // the real answer.
  s.isInternetAvailable = true;
  s.appStatus = user->appStatus;
  s.username = user->username.isEmpty() ? VX_TR("Unknown") : user->username;
  s.lang = settings.applicationSettings.lang;
  s.lastCheckVersionTime = QDateTime::currentDateTime();
  s.selectedAudioInput = settings.notificationsAndSoundsSettings.audioInput;
  s.selectedAudioOutput = settings.notificationsAndSoundsSettings.audioOutput;
  return s;
}

// The first state is built from the parameter c, since _c is initialized only after the base.
// Without a stored user initialState() throws before the base registers a listener, so nothing has
// to be undone.
CoreBloc::CoreBloc(Collaborators c, QObject* navigator, Timings timings, QObject* parent)
    : AbstractEventsBloc(c.events, std::make_shared<CoreState>(initialState(c)), parent),
      _c(c),
      _timings(timings) {
  // The base construction registered the lifecycle, internet and server-event
  // listeners; the device-change listener joins them here.
  _audioDeviceListener = std::make_shared<AudioDevicesChangeListener>();
  // The repository can outlive this machine, hence addIfOpen(): a device change after close is
  // dropped.
  _audioDeviceListener->onChange = [this] { addIfOpen(std::make_shared<CoreChangeAudioDeviceEvent>(true)); };
  _c.audioDevices.addListener(_audioDeviceListener);
  // Lets removeListeners() take the device listener out exactly once, however often it is called.
  _audioDeviceListenerAdded = true;

  AudioDevicePolicy::Hooks hooks;
  // The stored user is asked before the state because the status handler writes the record first
  // and publishes afterwards; the state is the fallback when no user is stored.
  hooks.currentStatus = [this] {
    const auto u = _c.user.getUser();
    return u ? u->appStatus : state()->appStatus;
  };
  // The true marks the change as made by the device policy. Without it the status handler would
  // call userChoseStatus() and the policy would take its own change for the user's.
  hooks.setStatus = [this](AppStatus s) { addIfOpen(std::make_shared<UserSetAppStatusCoreEvent>(s, true)); };
  hooks.notify = [this](QString title, QString body) { notify(title, body, true); };
  hooks.isResumed = [] { return appLifecycle().isResumed(); };
  // Empty both when no user is stored and when no earlier status is remembered.
  hooks.statusBeforeDnd = [this]() -> std::optional<AppStatus> {
    const auto u = _c.user.getUser();
    return u ? u->statusBeforeDeviceDnd : std::nullopt;
  };
  hooks.setStatusBeforeDnd = [this](std::optional<AppStatus> s) {
    // The user read here is a copy, so the edited record has to be written back with setUser().
    if (auto u = _c.user.getUser()) {
      u->statusBeforeDeviceDnd = s;
      _c.user.setUser(*u);
    }
  };
  _audioPolicy = std::make_unique<AudioDevicePolicy>(_c.audioDevices, _c.settings, std::move(hooks));

  // Dereferenced without a test because initialState() has already thrown if no user is stored.
  const User user = *_c.user.getUser();
  reporting::ErrorReporter::instance().setUser(nlohmann::ordered_json{{"id", QString::number(user.id).toStdString()},
                                                           {"username", user.username.toStdString()},
                                                           {"data", {{"sip", user.zvxSip.toStdString()}}}});

  // The handlers are bound ahead of the first add() further down, so that the events queued during
  // construction find theirs.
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
  on<_StoredLanguageCoreEvent>(&CoreBloc::_storedLanguage);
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

  // The string repeats the type's name. Internal events such as _CloseWaitOverCoreEvent and
  // CoreChangeAudioDeviceEvent are not given a name here.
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

  // _versionTimer is left out on purpose of this loop: it repeats by itself, while the other four
  // fire once per start.
  for (QTimer* t : {&_dndTimer, &_callStatisticTimer, &_settingsSaveTimer, &_closeWaitTimer}) t->setSingleShot(true);
  // The end of a timed do-not-disturb leads to online, whatever the status was before it. The
  // status handler then clears the stored end time as well.
  connect(&_dndTimer, &QTimer::timeout, this, [this] {
    if (isClosed()) return;
    notify(dearManager(), VX_TR("You are back to online status now"), true);
    add<UserSetAppStatusCoreEvent>(AppStatus::online);
  });
  // A single-shot timer that re-arms itself before queueing the event. _internetConnected()
  // restarts it too, so the 24 hours of the default timing count from the last report or
  // reconnection.
  connect(&_callStatisticTimer, &QTimer::timeout, this, [this] {
    if (isClosed()) return;
    _callStatisticTimer.start(_timings.callStatisticMs);
    add<SetZVXCallStatisticRedisEvent>();
  });
  // The false keeps the result of this background save out of the state; onWindowResized() starts
  // the timer.
  connect(&_settingsSaveTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<CoreSaveSettingsToCloudEvent>(false);
  });
  // Goes through an event so that the handler can still see whether the user has taken the
  // confirmation back in the meantime.
  connect(&_closeWaitTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<_CloseWaitOverCoreEvent>();
  });
  _callStatisticTimer.start(_timings.callStatisticMs);

  // The periodic version check; stopped at close, so a later sign-in does not add another.
  connect(&_versionTimer, &QTimer::timeout, this, [this] {
    if (!isClosed()) add<CheckVersionEvent>();
  });
  // The first timed check comes one period later, 4 hours by default. The early check at start is
  // queued by _internetConnected().
  _versionTimer.start(_timings.versionPeriodMs);

  followRoutes(navigator);
  // The title is a translation: it follows a language switch, on the page the user is on.
  _languageSubscription = connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, [this] {
    if (!isClosed()) add<NavigatePageCoreEvent>(state()->navigationIndex);
  });

  // The renewed sign-in may bring another language with the account's copy:
  // the interface, the Language page and the record then show that one.
  _settingsReplacedListener = std::make_shared<SettingsReplacedListener>();
  _settingsReplacedListener->onReplaced = [this] { addIfOpen(std::make_shared<_StoredLanguageCoreEvent>()); };
  _c.settings.addReplacedListener(_settingsReplacedListener);

  // Resumes a timed do-not-disturb from an earlier run for the time that is left: one set at 10:00
  // for an hour and resumed at 10:40 gets a timer of 20 minutes, and an end already past fires at
  // once. Without a stored end there is nothing to count down, so the status becomes the untimed
  // dnd.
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
  // With the native close held back, a close attempt arrives in onWindowClose() and starts the
  // close question.
  appWindowManager().setPreventClose(true);

  // The sleep callbacks capture this guarded pointer instead of the raw one, so a notice that
  // arrives after the machine is deleted finds null and returns.
  QPointer<CoreBloc> self(this);
  _sleepHelper = std::make_unique<DesktopSleepHelper>(DesktopSleepHelper::Callbacks{
      [self] {
        if (!self || !self->_c.voip || self->_c.voip->isClosed()) return;
        // Connections do not reliably survive a sleep, so telephony and the server events are both
        // connected again on waking.
        self->_c.voip->add(std::make_shared<const ReconnectVoIPEvent>());
        detachLogged(connectEvents(&self->_c.events), self, QStringLiteral("wake"));
      },
      [self] {
        // The computer is ending the session: nobody can answer the close
        // question, so the calls end and the window closes at once.
        if (!self || self->isClosed()) return;
        if (self->_c.voip && !self->_c.voip->isClosed())
          self->_c.voip->add(std::make_shared<const EndAllCallsVoIPEvent>());
        // Has to come before terminateWindow(): while the close is still prevented, it would only
        // raise the question again.
        appWindowManager().setPreventClose(false);
        DesktopSleepHelper::terminateWindow();
      }});

  // These start the asynchronous part of the creation. If the internet check answers online, its
  // event leads to the server connection, the dialog count, the version check and the cache
  // warm-ups.
  add<CoreInitAudioDeviceEvent>();
  add<CoreCheckInternetConnectionEvent>();
  add<CheckAppPermissionsCoreEvent>();
}

// The call is qualified because virtual dispatch in a destructor stops at this class anyway. After
// an explicit close() it returns at once.
CoreBloc::~CoreBloc() { CoreBloc::close(); }

// The machine's own timers and listeners are stopped before the base closes, so none of them fires
// into a half-closed machine. The audio device listener is not removed in this body but in
// removeListeners().
void CoreBloc::close() {
  if (isClosed()) return;
  _c.callHistory.dispose();
  _c.contactBook.dispose();
  _c.clientsOnSite.dispose();
  // Detached because close() cannot wait for a coroutine; the task needs the repository and not
  // this machine.
  detachLogged(destroyEvents(&_c.events), this, QStringLiteral("close"));
  _dndTimer.stop();
  _callStatisticTimer.stop();
  _settingsSaveTimer.stop();
  _closeWaitTimer.stop();
  // Takes the unanswered-dialog number off the taskbar, as it belongs to the user who is leaving.
  _c.taskbar.clearNotification();
  _c.media.dispose();
  // Reports sent after this point no longer carry the signed-out user.
  reporting::ErrorReporter::instance().setUser(std::nullopt);
  _coreEventStream.close();
  // What creation registered with process-wide services is undone here, so
  // that each sign-in's main window leaves nothing behind.
  _versionTimer.stop();
  _routeObserver.reset();
  disconnect(_languageSubscription);
  _c.settings.removeReplacedListener(_settingsReplacedListener);
  if (_windowListener) appWindowManager().removeListener(_windowListener);
  _windowListener.reset();
  _sleepHelper.reset();
  AbstractEventsBloc::close();
}

void CoreBloc::addListeners() { AbstractEventsBloc::addListeners(); }

void CoreBloc::removeListeners() {
  AbstractEventsBloc::removeListeners();
  // The device listener is this class's own addition to the base's set, so it is taken out here
  // under its flag.
  if (_audioDeviceListenerAdded) {
    _audioDeviceListenerAdded = false;
    _c.audioDevices.removeListener(_audioDeviceListener);
  }
}

// The entry for callbacks of services that live longer than the machine: after close the event is
// dropped silently.
void CoreBloc::addIfOpen(std::shared_ptr<const CoreEvent> event) {
  if (!isClosed()) add(EventPtr(std::move(event)));
}

// Returns before the notification is sent; the strings are copied into the detached task.
void CoreBloc::notify(const QString& title, const QString& body, bool sound) {
  detachLogged(sendNotification(title, body, sound), this, QStringLiteral("notification"));
}

// The earlier observer is dropped before anything else, so passing null simply ends the following.
void CoreBloc::followRoutes(QObject* navigator) {
  _routeObserver.reset();
  _navigator = navigator;
  if (!navigator || isClosed()) return;
  _routeObserver = std::make_unique<RouteObserver>([this] { onRoutesChanged(); });
  // A navigator that cannot be observed is only logged: the machine keeps working without page
  // names from it.
  if (!_routeObserver->observe(navigator))
    AppLogs::w(this, QStringLiteral("observeRoutes: the navigator tells no route changes"));
}

// The notice carries no route, so the name is read from the navigator, and an empty one is
// ignored. "CallView" queues two events, the page change and the call view route; other names
// queue the first alone.
void CoreBloc::onRoutesChanged() {
  if (isClosed() || !_navigator) return;
  const QString name = _navigator->property("currentRoute").toString();
  if (name.isEmpty()) return;
  add<CoreChangeCurrentPageEvent>(name);
  if (name == QLatin1String(kCallViewRoute)) add<CoreSetCurrentCallViewRouteEvent>(name);
}
