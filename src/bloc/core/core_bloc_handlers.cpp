// The main-window machine's handlers: window notices, internet, status, version, settings, navigation, close, audio.
#include "bloc/core/core_bloc.h"

#include <QCoroTask>

#include "app/app_internet_connection_checker.h"
#include "app/app_notifications_manager.h"
#include "app/app_window_manager.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/core/core_bloc_helpers.h"
#include "i18n/i18n.h"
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
// Turns the queued events into new states of the main window and takes the window and internet
// notices that queue them. The handlers are coroutines: they read state() and the repositories,
// await a request where one is needed, and publish a copy of the state with the changed fields.
// While a handler is suspended the machine may close, so most test isClosed() again before they
// emit or queue more. Failed requests are generally logged and turned into a fallback, such as
// offline, no new count or a device error. Handlers also drive each other: coming online queues
// the dialog count, the version check and the call statistics.
QCoro::Task<> reportPresence(UserRepository* user) { co_await user->sendQmtSipStatus(); }
}  // namespace

// ---- window notices

void CoreBloc::onWindowResized() {
  if (isClosed()) return;
  // The size can be absent. Then neither the settings nor the state changes, yet the save timer
  // below still starts.
  if (const std::optional<QSize> size = appWindowManager().getSize()) {
    // The size goes two ways: to the application settings machine, which may be absent or already
    // closed, and as an event into this machine's own state.
    if (_c.applicationSettings && !_c.applicationSettings->isClosed())
      _c.applicationSettings->add(
          std::make_shared<const ApplicationSettingsUpdateAppSizeEvent>(size->width(), size->height()));
    add<CoreScreenSizeChangedEvent>(QSizeF(*size));
  }
  // Each resize starts the delay over, so a drag costs one cloud save. With the default 300
  // seconds, resizes at 0, 10 and 20 seconds lead to a single save at 320.
  _settingsSaveTimer.start(_timings.settingsSaveMs);
}

void CoreBloc::onWindowClose() {
  if (!isClosed()) add<CloseAppEvent>();
}

// ---- internet

void CoreBloc::onInternetOnline() {
  AppLogs::d(this, QStringLiteral("onInternetOnline"));
  if (isClosed()) return;
  // Presence is reported without waiting, so a slow request does not hold up the event below.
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
  // Stays false when the check throws, so a failed check counts as offline.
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
  // Published before the requests start, so the window shows the connection without waiting for
  // the warm-ups.
  publish(emitter, {.isInternetAvailable = true});
  detachLogged(connectEvents(&_c.events), this, name);
  // Each of these three has its own handler, so a failure in one does not stop the others or the
  // warm-ups below.
  add<DialogsWSSCoreEvent>();
  add<CheckVersionEvent>();
  add<SetZVXCallStatisticRedisEvent>();
  // The statistics were queued just above, so the next timed report is moved a full period away.
  _callStatisticTimer.start(_timings.callStatisticMs);
  // Each warm-up is tried even when an earlier one failed.
  try {
    co_await _c.callHistory.getCachedMyCallsList();
  } catch (...) {
    AppLogs::eCurrent(this, name + QStringLiteral(": my calls"));
  }
  // The window may have closed during the request. The same test follows each warm-up, so no
  // further request is started for a closed machine.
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
  // Only the base type of the power dialer is known here, so its event is added by name. The
  // guarded pointer is null once that machine is gone.
  if (_c.powerDialer && !_c.powerDialer->isClosed()) _c.powerDialer->add(QStringLiteral("PowerDialerLoadEvent"));
}

QCoro::Task<> CoreBloc::_internetNotConnected(std::shared_ptr<const InternetNotAvailableEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_internetNotConnected");
  AppLogs::d(this, name);
  try {
    // The server connection is let go before the offline state is shown. If that throws, the
    // failure is logged and the state is published all the same.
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
  // The user's own choice: a do-not-disturb of the device policy is no longer to be undone.
  if (!e->byDevicePolicy && _audioPolicy) _audioPolicy->userChoseStatus();
  const std::optional<User> stored = _c.user.getUser();
  // Without a user there is no record to change, so neither the timer nor the state is touched.
  if (!stored) {
    AppLogs::e(this, name, QStringLiteral("no stored user"));
    co_return;
  }
  User::Changes changes{.appStatus = e->status};
  // One reading of the clock serves as the base for the end time.
  const QDateTime now = QDateTime::currentDateTime();
  // For dnd1h chosen at 10:00 the stored end is 11:00 with the default timings, and the timer gets
  // the same moment. Storing it lets the constructor resume the countdown after a restart.
  if (e->status == AppStatus::dnd1h || e->status == AppStatus::dnd1d) {
    const QDateTime until =
        now.addMSecs(e->status == AppStatus::dnd1h ? _timings.dnd1hMs : _timings.dnd1dMs);
    changes.dndUntil = until;
    _setDndTimer(until);
  } else {
    // Any other status cancels a running countdown. A timer left active would later put the user
    // back online, and a stored end would outlive its status.
    changes.clearDndUntil = true;
    _dndTimer.stop();
  }
  // The record is written first because reportPresence() works from the same repository, and the
  // device policy's hook reads it as the current status.
  _c.user.setUser(stored->copyWith(changes));
  detachLogged(reportPresence(&_c.user), this, name);
  publish(emitter, {.appStatus = e->status});
  co_return;
}

void CoreBloc::_setDndTimer(const QDateTime& until) {
  _dndTimer.stop();
  // An end in the past gives 0 instead of a negative interval, so the timer fires on the next turn
  // of the event loop.
  const qint64 ms = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(until));
  // The timer takes an int of milliseconds, at most about 24.8 days. A day is 86,400,000 and fits;
  // a longer stored span is cut to that maximum instead of overflowing.
  _dndTimer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

// ---- version

QCoro::Task<> CoreBloc::_checkVersionHandler(std::shared_ptr<const CheckVersionEvent>, Emitter) {
  const QString name = QStringLiteral("_checkVersionHandler");
  AppLogs::d(this, name);
  const bool waited = co_await delay(_timings.versionDelayMs);
  // Ends the check when the delay was not completed or the machine closed during it.
  if (!waited || isClosed()) co_return;
  QString answer;
  try {
    answer = co_await _c.version.checkVersion();
  } catch (...) {
    AppLogs::eCurrent(this, name);
    // A failed check says nothing about the version, so no event follows and the next check tries
    // again.
    co_return;
  }
  // The usual answer when nothing newer exists; it stops here without a state change or a
  // notification.
  if (isClosed() || answer == QLatin1String("none")) co_return;
  std::optional<NewVersionSeverity> severity = newVersionSeverityFromName(answer);
  if (!severity || *severity == NewVersionSeverity::none) {
    // "none" is handled above; any other unknown answer asks for an update.
    AppLogs::e(this, name, QStringLiteral("unknown severity: ") + answer.left(80));
    severity = NewVersionSeverity::critical;
  }
  // Showing the result is left to a second event, so that notification, status and state are
  // handled in one place.
  add<NewerVersionIsAvailableEvent>(*severity);
}

QCoro::Task<> CoreBloc::_showVersionNotification(std::shared_ptr<const NewerVersionIsAvailableEvent> e,
                                                 Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_showVersionNotification"));
  // A severity of none is still published below, but without a notification.
  if (e->severity != NewVersionSeverity::none) {
    notify(VX_TR("Newer version is available"), VX_TR("There is a newer version available for downloading"), true);
    // A blocking version also puts the user on do-not-disturb, through the regular status event so
    // that record, presence and state follow together.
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
    // The answer is only logged. A failed report is not repeated at once; the next one comes with
    // the timer or the next reconnection.
    const bool ok = co_await _c.callStatistic.setZVXCallStatisticRedis();
    AppLogs::d(this, name + QStringLiteral(": ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

// ---- dialog count

namespace {
// Inside a catch: the window may have been closed and freed while the request was on its way.
void logDialogsFetchFailure(const QPointer<CoreBloc>& self) {
  const QString name = QStringLiteral("_getUpdatedDialogs");
  if (self)
    AppLogs::eCurrent(self.data(), name);
  else
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), name);
}
}  // namespace

// Gives both halves of the dialog pair or nothing at all: a count made from one half would look
// valid and be too low.
QCoro::Task<std::optional<CoreBloc::Dialogs>> CoreBloc::_getUpdatedDialogs() {
  // The detached server-event tasks await this and outlive a sign-out: below the
  // first suspension nothing may touch `this` unguarded.
  const QPointer<CoreBloc> self(this);
  // Both requests start before either is awaited.
  QCoro::Task<qint64> withoutManager = _c.messenger.getDialogsWithoutManager();
  // A QCoro task runs from the moment it is created, so the two requests overlap and the total
  // wait is about that of the slower one.
  QCoro::Task<QList<MessengerDialog>> opened = _c.messenger.getOpenedDialogsByManager();
  Dialogs d;
  bool failed = false;
  try {
    d.withoutManager = co_await std::move(withoutManager);
  } catch (...) {
    logDialogsFetchFailure(self);
    // Only remembered here, not returned, so that the second request is still awaited below.
    failed = true;
  }
  // The other request is awaited in any case: its frame must not outlive this one unawaited.
  try {
    d.opened = co_await std::move(opened);
  } catch (...) {
    // One log entry is enough when both requests fail, as they tend to when the connection is
    // lost.
    if (!failed) logDialogsFetchFailure(self);
    failed = true;
  }
  if (failed) co_return std::nullopt;
  co_return d;
}

// Adds the opened dialogs whose direction is fromClient to those without a manager. With 3
// unassigned and 5 opened, 2 of them fromClient, the result is 5.
int CoreBloc::_getDialogsCount(const Dialogs& d) {
  qint64 n = d.withoutManager;
  for (const auto& dialog : d.opened)
    if (dialog.direction == MessengerDialogChatMessageDirection::fromClient) ++n;
  // The sum is kept in 64 bits and capped, so a huge server number cannot turn negative in the
  // int.
  return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

// Called outside a handler, where there is no emitter, so the count travels as an event. The
// generation is the number its fetch took at the start, not at the end.
void CoreBloc::_updateDialogsCount(const Dialogs& d, quint64 generation) {
  if (!isClosed()) add<DialogsWSSCoreEvent>(_getDialogsCount(d), generation);
}

QCoro::Task<> CoreBloc::_dialogsWSSCoreEvent(std::shared_ptr<const DialogsWSSCoreEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_dialogsWSSCoreEvent");
  AppLogs::d(this, name);
  quint64 generation = e->generation;
  int count = 0;
  // The event comes in two forms: with a count that someone has already fetched, or empty, which
  // asks this handler to fetch one.
  if (e->count) {
    count = *e->count;
    // A count that arrives without a number takes the next one and so counts as the newest.
    if (generation == 0) generation = ++_dialogsFetches;
  } else {
    // Numbered before the wait, so that results are ordered by when their fetch began and not by
    // when it was answered.
    generation = ++_dialogsFetches;
    const std::optional<Dialogs> d = co_await _getUpdatedDialogs();
    // A failed fetch leaves the number shown so far in place instead of clearing it.
    if (!d || isClosed()) co_return;
    count = _getDialogsCount(*d);
  }
  // If fetches 4 and 5 overlap and 5 answers first, _dialogsShown becomes 5 and the late answer of
  // 4 is dropped. An equal number passes.
  if (generation < _dialogsShown) {
    AppLogs::d(this, name + QStringLiteral(": an older count is dropped"));
    co_return;
  }
  _dialogsShown = generation;
  // Taskbar and navigation menu are changed together in both branches, so they show the same
  // count; zero or less removes both marks.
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
    // The stored sizes are fractional and the window takes whole pixels, so they are rounded.
    co_await appWindowManager().setupWindowSize(WindowSetup{qRound(a.appWidth), qRound(a.appHeight), a.alwaysOnTop});
    // Reached only after the window setup has succeeded; if it throws, the language in the state
    // stays as it was.
    publish(emitter, {.lang = a.lang});
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
}

QCoro::Task<> CoreBloc::_storedLanguage(std::shared_ptr<const _StoredLanguageCoreEvent>, Emitter emitter) {
  // Reads the language from the settings, because the event only tells that they were replaced.
  const QString lang = _c.settings.getSettings().applicationSettings.lang;
  AppLogs::d(this, QStringLiteral("_storedLanguage: ") + lang);
  publish(emitter, {.lang = lang});
  co_return;
}

QCoro::Task<> CoreBloc::_coreSaveSettingsToCloud(std::shared_ptr<const CoreSaveSettingsToCloudEvent> e,
                                                 Emitter emitter) {
  const QString name = QStringLiteral("_coreSaveSettingsToCloud");
  AppLogs::d(this, name);
  // Stays empty when the save throws, which makes a failure and a missing answer look alike below.
  std::optional<bool> answer;
  try {
    answer = co_await _c.settings.saveSettingsToCloud();
  } catch (...) {
    AppLogs::eCurrent(this, name);
  }
  // With show set, anything but a plain true is published as not successful. A timed save passes
  // false and leaves no trace in the state.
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
  // The menu has entries 0 to 4. Another index is logged and the present page stays.
  if (e->index < 0 || e->index > 4) {
    AppLogs::w(this, QStringLiteral("_coreNavigatePage: no entry %1").arg(e->index));
    co_return;
  }
  // Both fields change in one emit, so no state pairs a page with another page's title.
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

// Initializes the notification sender early where the platform supports it, so the first
// notification does not have to. A failure is logged only, and sendNotification() tries again when
// it is needed.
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
  // Only marks the wish to close. The window stays until the user confirms, and a confirmation is
  // a separate event.
  publish(emitter, {.closeWindows = true});
  co_return;
}

QCoro::Task<> CoreBloc::_cancelCloseAppHandler(std::shared_ptr<const CancelCloseAppEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_cancelCloseAppHandler"));
  // "No" also takes back an earlier "Yes": the window stays open.
  _closeWaitTimer.stop();
  // All three flags go back together: one left true would let a withdrawn close go on.
  publish(emitter, {.closeWindows = false, .confirmedCloseWindows = false, .closeWaitOver = false});
  co_return;
}

QCoro::Task<> CoreBloc::_confirmCloseWindowAppHandler(std::shared_ptr<const ConfirmCloseAppEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_confirmCloseWindowAppHandler"));
  // A call that never ends (a lost far end, a stuck agent) must not keep the window open for ever.
  const bool first = !state()->confirmedCloseWindows;
  // The limit runs from the first confirmation, 10 seconds by default. Confirming again does not
  // start it over.
  if (!_closeWaitTimer.isActive() && first) _closeWaitTimer.start(_timings.closeWaitMs);
  // A change that no page's back action copied yet would be undone by the next
  // sign-in's copy: the window waits for its copy (within the same limit).
  const bool copy = first && _c.settings.hasUnsentChange();
  // Nothing to copy, or a repeated confirmation: the close is marked as confirmed and no second
  // copy is started.
  if (!copy) {
    publish(emitter, {.confirmedCloseWindows = true});
    co_return;
  }
  // Both flags are set in one emit. A state that is confirmed but shows no pending copy would let
  // the window close before the copy has begun.
  publish(emitter, {.confirmedCloseWindows = true, .closeSettingsCopy = true});
  const std::optional<bool> answer = co_await _c.settings.saveSettingsToCloud();
  AppLogs::d(this, QStringLiteral("_confirmCloseWindowAppHandler: the copy before closing: ") +
                       (answer.value_or(false) ? QStringLiteral("saved") : QStringLiteral("not saved")));
  // Cleared whether or not the copy was accepted, so an unsuccessful answer does not hold the
  // window open.
  if (!isClosed()) publish(emitter, {.closeSettingsCopy = false});
}

QCoro::Task<> CoreBloc::_closeWaitOver(std::shared_ptr<const _CloseWaitOverCoreEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_closeWaitOver"));
  // The timer's event may already be queued when the user answers "No"; then the confirmation is
  // gone and this does nothing.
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
  // Only the two selections are handed over: the device lists are not known yet and come back with
  // the answer.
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
  // Empty after an exception, and when the policy itself gives no answer; both are shown as a
  // device error.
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

// Runs on each notice of a device change. The event carries nothing the handler needs, as the
// present selection comes from the state and the new one from the policy.
QCoro::Task<> CoreBloc::_coreChangeAudioDeviceEvent(std::shared_ptr<const CoreChangeAudioDeviceEvent>,
                                                    Emitter emitter) {
  const QString name = QStringLiteral("_coreChangeAudioDeviceEvent");
  AppLogs::d(this, name);
  // Plugging a headset can raise several changes in a row; the wait, 2 seconds by default, lets
  // the system finish listing its devices.
  const bool settled = co_await delay(_timings.audioSettleMs);
  if (!settled || isClosed()) co_return;
  // This reference is used only before the next await. The fields are copied into current, because
  // another handler may replace the state while the policy works.
  const CoreState& s = *state();
  AudioDeviceSelection current;
  bool failed = false;
  std::optional<AudioDeviceSelection> next;
  // The lists are empty optionals until they have been read once. Without them there is nothing to
  // compare a change with, so it ends as an error.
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
  // Here an empty answer without a failure means there is nothing to publish, unlike in the init
  // handler, where it is an error.
  if (!next) co_return;
  // Logged only on the step from available to unavailable, so further changes without a device do
  // not repeat the warning.
  if (next->mediaDeviceAccessError && !current.mediaDeviceAccessError)
    AppLogs::w(this, name + QStringLiteral(": no microphone or speaker is available (%1 inputs, %2 outputs); "
                                           "do not disturb until one is back")
                                .arg(next->listAudioInputDevices.size())
                                .arg(next->listAudioOutputDevices.size()));
  // Lists, selections and flags go out in one emit, so no state names a selected device next to an
  // outdated list.
  publish(emitter, {.mediaDeviceAccessError = next->mediaDeviceAccessError,
                    .listAudioOutputDevices = next->listAudioOutputDevices,
                    .listAudioInputDevices = next->listAudioInputDevices,
                    .selectedAudioInput = next->selectedAudioInput,
                    .selectedAudioOutput = next->selectedAudioOutput,
                    .isAudioDevicesListChanged = next->isAudioDevicesListChanged});
}

// Input and output differ only in the flag passed on; both wait for the shared handler to finish.
QCoro::Task<> CoreBloc::_coreUpdateAudioInputEvent(std::shared_ptr<const CoreUpdateAudioInputEvent> e,
                                                   Emitter emitter) {
  co_await _updateAudioDevice(QStringLiteral("_coreUpdateAudioInputEvent"), e->device, true, std::move(emitter));
}

QCoro::Task<> CoreBloc::_coreUpdateAudioOutputEvent(std::shared_ptr<const CoreUpdateAudioOutputEvent> e,
                                                    Emitter emitter) {
  co_await _updateAudioDevice(QStringLiteral("_coreUpdateAudioOutputEvent"), e->device, false, std::move(emitter));
}

// The name and the device are taken by value, so they stay valid in the coroutine's frame across
// the await.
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
  // Tested before the error branch too, so that a closed machine gets no error event.
  if (isClosed()) co_return;
  if (!next) {
    add<CoreSelectAudioDeviceErrorEvent>();
    co_return;
  }
  // Publishes only the side the user picked. The other selection was read before the await and may
  // have changed since.
  if (input)
    publish(emitter, {.selectedAudioInput = next->selectedAudioInput});
  else
    publish(emitter, {.selectedAudioOutput = next->selectedAudioOutput});
}

// The audio handlers queue this event instead of setting the flag themselves, so a device failure
// reaches the state in one way.
QCoro::Task<> CoreBloc::_coreSelectAudioDeviceErrorEvent(std::shared_ptr<const CoreSelectAudioDeviceErrorEvent>,
                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_coreSelectAudioDeviceErrorEvent"));
  publish(emitter, {.isSelectAudioDeviceError = true});
  co_return;
}
