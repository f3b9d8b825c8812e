/*
 * Works through a campaign one row at a time, as a loop of events around the telephony bloc. A
 * start event fetches a row, publishes it in the loaded state and hands its number over for
 * dialling; the end of that call opens a countdown, whose last tick adds the next start event. The
 * call's result travels in an event of its own, tied to the row's id, and is retried on failure. A
 * pause cancels the countdown, and a row marked as last ends the loop. Notices about the signed-in
 * user's access and numbers are stored with the user before the state changes.
 */
#include "bloc/power_dialer/power_dialer_bloc.h"

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "models/telephony_data.h"
#include "repositories/power_dialer_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/telephony_data_store_repository.h"
#include "repositories/user_repository.h"

// The first state is a loaded one with every flag false, because the load event only updates a
// loaded state and would do nothing on another kind.
PowerDialerBloc::PowerDialerBloc(PowerDialerRepository& powerDialerRepository, UserRepository& userRepository,
                                 TelephonyDataStoreRepository& telephonyDataStoreRepository,
                                 SettingsRepository& settingsRepository, EventsRepository& eventsRepository, Timings timings,
                                 QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<PowerDialerLoadedState>(), parent),
      _repository(powerDialerRepository),
      _userRepository(userRepository),
      _telephonyData(telephonyDataStoreRepository),
      _settings(settingsRepository),
      _timings(timings) {
  AppLogs::d(this, QStringLiteral("constructor"));
  on<PowerDialerLoadEvent>(&PowerDialerBloc::_onPowerDialerLoadEvent);
  on<PowerDialerStartEvent>(&PowerDialerBloc::_onPowerDialerStartEvent);
  on<PowerDialerHasNewNumbersEvent>(&PowerDialerBloc::_onPowerDialerHasNewNumbersEvent);
  on<PowerDialerStaffWasAddedToPowerDialerEvent>(&PowerDialerBloc::_onPowerDialerStaffWasAddedToPowerDialerEvent);
  on<PowerDialerCallEndedEvent>(&PowerDialerBloc::_onPowerDialerCallEndedEvent);
  on<PowerDialerSetTimeForTimerEvent>(&PowerDialerBloc::_onPowerDialerSetTimeForTimerEvent);
  on<PowerDialerSetTimerValueEvent>(&PowerDialerBloc::_onPowerDialerSetTimerValueEvent);
  on<PowerDialerSetPauseEvent>(&PowerDialerBloc::_onPowerDialerSetPauseEvent);
  on<PowerDialerSendCallStatusEvent>(&PowerDialerBloc::_onPowerDialerSendCallStatusEvent);
  // The main window loads it at each internet-up by name (it does not know this type).
  namedEvent<PowerDialerLoadEvent>(QStringLiteral("PowerDialerLoadEvent"));
  namedEvent<PowerDialerStartEvent>(QStringLiteral("PowerDialerStartEvent"));
  namedEvent<PowerDialerSetPauseEvent>(QStringLiteral("PowerDialerSetPauseEvent"));
}

void PowerDialerBloc::close() {
  cancelTimer();
  AbstractEventsBloc::close();
}

// Without a countdown this does nothing. Clearing _timer matters as much as stopping it:
// hasCountdown(), the tick's own guard and the call-ended handler all take a non-null pointer for
// a running countdown.
void PowerDialerBloc::cancelTimer() {
  if (!_timer) return;
  _timer->stop();
  _timer->deleteLater();  // may be called from the timer's own tick
  _timer = nullptr;
}

// The loading state counts as started, since the dialer is then between two rows. A loaded state
// counts only with access, numbers, a start and no pause together.
bool PowerDialerBloc::isPowerDialerStarted() const {
  if (dynamic_cast<const PowerDialerLoadingState*>(state().get())) return true;
  const auto* l = loaded();
  return l && l->hasAccessToPowerDialer && l->campaignsHasNumbersForPowerDialer && l->isStarted && !l->isPaused;
}

std::optional<VoIPPowerDialer::Loaded> PowerDialerBloc::loadedState() const {
  const auto* l = loaded();
  if (!l) return std::nullopt;
  // The values go in by position, so their order has to follow the fields of
  // VoIPPowerDialer::Loaded. Without a row the last value is false.
  return Loaded{l->hasAccessToPowerDialer, l->campaignsHasNumbersForPowerDialer, l->isStarted, l->isPaused,
                l->powerDialerData && l->powerDialerData->isLastNumber};
}

void PowerDialerBloc::setPause(bool) {
  if (!isClosed()) add<PowerDialerSetPauseEvent>(true);
}

void PowerDialerBloc::callEnded(VoIPBloc& voip) {
  const auto* l = loaded();
  // The row id is read now, from the state current at the call's end; 0 stands for no row.
  if (!isClosed()) add<PowerDialerCallEndedEvent>(&voip, l && l->powerDialerData ? l->powerDialerData->id : 0);
}

void PowerDialerBloc::startNext(VoIPBloc& voip) {
  // The true marks the start as coming from telephony, which lets the start handler drop it when
  // the dialer is paused.
  if (!isClosed()) add<PowerDialerStartEvent>(&voip, true);
}

// Has to be called while the state still holds the row of the call. In the loading or error state,
// or without a row, no result is sent.
void PowerDialerBloc::sendCallStatus(VoIPBloc&, bool ok) {
  const auto* l = loaded();
  if (isClosed() || !l || !l->powerDialerData) return;
  add<PowerDialerSendCallStatusEvent>(ok ? PowerDialerCallCompletionStatus::ok : PowerDialerCallCompletionStatus::fail,
                                      l->powerDialerData->id);
}

void PowerDialerBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  if (!isClosed()) add<PowerDialerLoadEvent>();
}

// An empty name never matches, so a notice without one is not taken as meant for a user whose
// zvxSip is empty too.
bool PowerDialerBloc::isOwnSip(const QString& sipname) const {
  const std::optional<User> user = _userRepository.getUser();
  return user && !sipname.isEmpty() && user->zvxSip == sipname;
}

// Callers pass std::nullopt for the flag their notice says nothing about. Without a signed-in user
// nothing is stored.
void PowerDialerBloc::storeUserFlags(std::optional<bool> access, std::optional<bool> numbers) {
  std::optional<User> user = _userRepository.getUser();
  if (!user) return;
  User::Changes c;
  c.hasAccessToPowerDialer = access;
  c.campaignsHasNumbersForPowerDialer = numbers;
  _userRepository.setUser(user->copyWith(c));
}

void PowerDialerBloc::onStaffWasAddedToPowerDialer(const QString& sipname) {
  if (!isOwnSip(sipname) || isClosed()) return;
  storeUserFlags(true, std::nullopt);
  add<PowerDialerStaffWasAddedToPowerDialerEvent>();
}

void PowerDialerBloc::onPowerDialerHasNewNumbers(const QString& sipname) {
  if (!isOwnSip(sipname) || isClosed()) return;
  storeUserFlags(std::nullopt, true);
  add<PowerDialerHasNewNumbersEvent>(true);
}

// The flag is stored first because the load handler copies it from the stored user into the state.
// The state keeps its row, but isPowerDialerStarted() turns false as access is gone.
void PowerDialerBloc::onStaffWasRemovedFromPowerDialer(const QString& sipname) {
  if (!isOwnSip(sipname) || isClosed()) return;
  storeUserFlags(false, std::nullopt);
  add<PowerDialerLoadEvent>();
}

// Refreshes the two user flags and keeps the row, pause and countdown fields. In the loading or
// error state it does nothing, so a load does not lead out of an error; a start event does.
QCoro::Task<> PowerDialerBloc::_onPowerDialerLoadEvent(std::shared_ptr<const PowerDialerLoadEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerLoadEvent"));
  const std::optional<User> user = _userRepository.getUser();
  const auto* l = loaded();
  if (user && l)
    emitter(l->copyWith({.campaignsHasNumbersForPowerDialer = user->campaignsHasNumbersForPowerDialer,
                         .hasAccessToPowerDialer = user->hasAccessToPowerDialer}));
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerStartEvent(std::shared_ptr<const PowerDialerStartEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerStartEvent"));
  const auto* l = loaded();
  // The telephony machine's restart after a failed call does not undo a pause made meanwhile.
  if (e->fromTelephony && l && l->isPaused) {
    AppLogs::d(this, QStringLiteral("_onPowerDialerStartEvent: paused, the restart is dropped"));
    co_return;
  }
  // Copied before anything is emitted, because l points into the current state and that state is
  // about to be replaced.
  const bool wasLastNumber = l && l->powerDialerData && l->powerDialerData->isLastNumber;
  QPointer<VoIPBloc> voip = e->voip;
  if (voip && !voip->isClosed()) voip->add<EndSpyCallEvent>();
  // The last row has been worked through, so nothing is fetched. The event publishes a fresh state
  // without a row, so a later start is not stopped here again.
  if (wasLastNumber) {
    add<PowerDialerHasNewNumbersEvent>(false);
    co_return;
  }
  emitter(PowerDialerLoadingState());
  cancelTimer();
  // Forgetting the counted row lets the next call end open a countdown even if the service hands
  // out the same row id again.
  _countedRow.reset();
  try {
    const PowerDialer row = co_await _repository.getPowerDialerData();
    // The bloc may have been closed while the row was being fetched; then nothing is published or
    // dialled.
    if (isClosed()) co_return;
    if (!row.fio.isEmpty()) {
      _telephonyData.setTelephonyData(row.phoneNumber, TelephonyData{QString(), QString(), row.phoneNumber, row.fio, std::nullopt, std::nullopt});
      // Remembering the name shows later whether the stored one came from a row. If a row names a
      // number "A" and a later row has the same number without a name, "A" is removed from the
      // store only if it is still there unchanged.
      _namedNumbers.insert(row.phoneNumber, row.fio);
    } else if (auto it = _namedNumbers.find(row.phoneNumber); it != _namedNumbers.end()) {
      // A row without a name does not take the name an earlier row gave its number
      // (a name learnt since from elsewhere stays).
      if (_telephonyData.getTelephonyData(row.phoneNumber).name == it.value())
        _telephonyData.removeTelephonyData(row.phoneNumber);
      _namedNumbers.erase(it);
    }
    // Checked after the fetch, since the telephony bloc can be closed or destroyed during the
    // wait; the QPointer is then null.
    const bool canDial = voip && !voip->isClosed() && !voip->state()->disableOutgoingCall() && !row.phoneNumber.isEmpty();
    // The running state with its row comes first: a call that cannot be placed
    // (no SIP transport) ends while it is being placed, and its end acknowledges
    // the loaded row and starts the next one.
    if (const auto* now = loaded()) {
      emitter(now->copyWith({.isPaused = false, .isTimer = false, .isStarted = true, .powerDialerData = row}));
    } else {
      // The usual path: the loading state published above is still current and has no flags to
      // copy, so they come from the stored user. The copy in the other branch serves a loaded
      // state that another event published during the fetch.
      const std::optional<User> user = _userRepository.getUser();
      PowerDialerLoadedState s;
      s.isStarted = true;
      s.campaignsHasNumbersForPowerDialer = user && user->campaignsHasNumbersForPowerDialer;
      s.hasAccessToPowerDialer = user && user->hasAccessToPowerDialer;
      s.powerDialerData = row;
      emitter(s);
    }
    if (canDial) {
      voip->add<CallTheNumberVoipEvent>(row.phoneNumber, QString(), ExtendedCallTypes::powerDialer);
    } else {
      // A row taken but not dialled (five calls open, no number) is given its result at once, never lost.
      AppLogs::w(this, QStringLiteral("_onPowerDialerStartEvent: campaign row not dialled: ") + QString::number(row.id));
      add<PowerDialerSendCallStatusEvent>(PowerDialerCallCompletionStatus::fail, row.id);
    }
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_onPowerDialerStartEvent"), vx::currentExceptionText());
    emitter(PowerDialerErrorState());
  }
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerHasNewNumbersEvent(std::shared_ptr<const PowerDialerHasNewNumbersEvent> e,
                                                               Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerHasNewNumbersEvent: ") + (e->value ? QStringLiteral("true") : QStringLiteral("false")));
  storeUserFlags(true, e->value);
  // Built from defaults and not copied, so the row, the start, the pause and the countdown fields
  // are all cleared. New numbers alone therefore do not start dialling.
  PowerDialerLoadedState s;
  s.campaignsHasNumbersForPowerDialer = e->value;
  s.hasAccessToPowerDialer = true;
  emitter(s);
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerStaffWasAddedToPowerDialerEvent(
    std::shared_ptr<const PowerDialerStaffWasAddedToPowerDialerEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerStaffWasAddedToPowerDialerEvent"));
  storeUserFlags(true, true);
  PowerDialerLoadedState s;
  s.campaignsHasNumbersForPowerDialer = true;
  s.hasAccessToPowerDialer = true;
  emitter(s);
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerCallEndedEvent(std::shared_ptr<const PowerDialerCallEndedEvent> e,
                                                           Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerCallEndedEvent: campaign row: ") + QString::number(e->rowId));
  const auto* l = loaded();
  // A call end needs a loaded state to continue from; one that arrives while a row is being
  // fetched turns into the error state.
  if (!l) {
    emitter(PowerDialerErrorState());
    co_return;
  }
  // One countdown per ended row: a second end notice changes nothing.
  if (_timer || (_countedRow && *_countedRow == e->rowId)) {
    AppLogs::d(this, QStringLiteral("_onPowerDialerCallEndedEvent: countdown already started"));
    co_return;
  }
  _countedRow = e->rowId;
  if (l->powerDialerData && l->powerDialerData->isLastNumber) {
    add<PowerDialerHasNewNumbersEvent>(false);
    co_return;
  }
  // This event and the one that sets the seconds publish new states, so l must not be used from
  // here on.
  add<PowerDialerSetTimerValueEvent>(true);
  bool ok = false;
  // The setting is kept as text and read anew at each call end, so a changed pause applies from
  // the next countdown, while a running one keeps its captured seconds.
  const int seconds = _settings.getSettings().powerDialerSettings.timeoutBetweenCalls.toInt(&ok);
  if (!ok) {
    AppLogs::e(this, QStringLiteral("_onPowerDialerCallEndedEvent: timeoutBetweenCalls is not an integer"));
    emitter(PowerDialerErrorState());
    co_return;
  }
  add<PowerDialerSetTimeForTimerEvent>(seconds);
  auto* timer = new QTimer(this);
  timer->setInterval(_timings.tickMs);
  QPointer<VoIPBloc> voip = e->voip;
  auto ticks = std::make_shared<int>(0);
  // With seconds at 10 the display starts at 10, the ticks publish 9 down to 0, and the tenth tick
  // starts the next row. The comparison with _timer ignores a tick of a countdown that has been
  // cancelled or replaced.
  QObject::connect(timer, &QTimer::timeout, this, [this, timer, voip, ticks, seconds] {
    if (isClosed() || _timer != timer) return;
    ++*ticks;
    add<PowerDialerSetTimeForTimerEvent>(seconds - *ticks);
    if (*ticks >= seconds) {
      cancelTimer();
      add<PowerDialerSetTimerValueEvent>(false);
      // Not marked as coming from telephony, so the start handler's pause check does not apply; a
      // pause cancels the timer before this line can be reached.
      add<PowerDialerStartEvent>(voip.data());
    }
  });
  _timer = timer;
  timer->start();
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerSetTimeForTimerEvent(std::shared_ptr<const PowerDialerSetTimeForTimerEvent> e,
                                                                 Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerSetTimeForTimerEvent: ") + QString::number(e->seconds));
  if (const auto* l = loaded()) emitter(l->copyWith({.timeToCall = e->seconds}));
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerSetTimerValueEvent(std::shared_ptr<const PowerDialerSetTimerValueEvent> e,
                                                               Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerSetTimerValueEvent: ") + (e->value ? QStringLiteral("true") : QStringLiteral("false")));
  if (const auto* l = loaded()) emitter(l->copyWith({.isTimer = e->value}));
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerSetPauseEvent(std::shared_ptr<const PowerDialerSetPauseEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onPowerDialerSetPauseEvent"));
  if (loaded()) {
    // The event below is handled at once and publishes a new state: the paused copy is made of that one.
    if (_timer) add<PowerDialerSetTimerValueEvent>(false);
    if (const auto* l = loaded()) emitter(l->copyWith({.isPaused = true}));
  }
  // Comes last because the check above still needs _timer to know whether isTimer has to be
  // cleared. It also runs when no loaded state is current.
  cancelTimer();
  co_return;
}

QCoro::Task<> PowerDialerBloc::_onPowerDialerSendCallStatusEvent(std::shared_ptr<const PowerDialerSendCallStatusEvent> e,
                                                                Emitter) {
  const QString row = QString::number(e->rowId);
  AppLogs::d(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: campaign row: ") + row + QStringLiteral(", status: ") +
                       powerDialerCallCompletionStatusName(e->status));
  // Each row is acknowledged once, with the result of its own call.
  if (_acknowledged.contains(e->rowId)) {
    AppLogs::w(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: campaign row already acknowledged: ") + row);
    co_return;
  }
  // Marked before the first request, so a second event for the row is dropped even while that
  // request is pending. The mark stays when all attempts fail, so this bloc does not try the row
  // again later.
  _acknowledged.insert(e->rowId);
  // A failed acknowledgement is sent again after a pause that doubles each time.
  for (int attempt = 1; attempt <= _timings.ackAttempts; ++attempt) {
    // Carries the outcome out of the try block: C++ does not allow co_await in a catch handler, so
    // the delay has to come after it.
    bool done = false;
    try {
      const bool success = co_await _repository.updateCallCompletionStatus(e->rowId, e->status);
      if (success) {
        AppLogs::d(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: Call completion status updated successfully for campaign row: ") + row);
        co_return;
      }
      done = !_userRepository.getUser().has_value();  // nobody to acknowledge for: no retry helps
    } catch (const Conflict&) {
      // An earlier attempt reached the service after all.
      AppLogs::d(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: already recorded for campaign row: ") + row);
      co_return;
    } catch (...) {
      AppLogs::w(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: attempt ") + QString::number(attempt) +
                           QStringLiteral(" for campaign row ") + row, vx::currentExceptionText());
    }
    if (done || attempt == _timings.ackAttempts) break;
    // With the default timings the pauses are 1000, 2000 and 4000 ms between four attempts. The
    // shift starts at zero for the first attempt, and no pause follows the last one.
    const bool open = co_await delay(_timings.ackRetryMs << (attempt - 1));
    if (!open) co_return;
  }
  AppLogs::e(this, QStringLiteral("_onPowerDialerSendCallStatusEvent: Failed to update call completion status for campaign row: ") + row);
}
