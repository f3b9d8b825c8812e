/*
 * Moves the tab between loading, loaded and error states. A load event asks the repository for
 * both lists and hands it a callback for each; a callback that fires later queues a deferred
 * event, which updates its list in a loaded state. The return of the internet and a change of the
 * ended-call id queue further loads. Each load takes a generation number, so that an overtaken one
 * cannot put its result on the tab. The callbacks capture this object, so the repository has to
 * forget them when it closes or is destroyed.
 */
#include "bloc/call_history/call_history_bloc.h"

#include "api/api_exception.h"
#include "bloc/bloc/view_context.h"
#include "bloc/provider.h"
#include "bloc/voip/voip_event.h"
#include "bloc/voip/voip_state.h"
#include "repositories/call_history_repository.h"
#include "repositories/repository_list.h"
#include "repositories/user_repository.h"

CallHistoryBloc::CallHistoryBloc(CallHistoryRepository& callHistoryRepository, UserRepository& userRepository,
                                 bloc::BlocBase* voipBloc, EndedCallReader endedCallId, QObject* parent)
    : AbstractInternetBloc(std::make_shared<CallHistoryLoadingState>(), parent),
      _callHistoryRepository(callHistoryRepository),
      _userRepository(userRepository),
      _voipBloc(voipBloc),
      _endedCallId(std::move(endedCallId)) {
  on<CallHistoryLoadEvent>(&CallHistoryBloc::_onCallHistoryLoadEvent);
  on<CallHistoryDeferredUpdateMyCallsListEvent>(&CallHistoryBloc::_onCallHistoryDeferredUpdateMyCallsListEvent);
  on<CallHistoryDeferredUpdateMissedCallsListEvent>(&CallHistoryBloc::_onCallHistoryDeferredUpdateMissedCallsListEvent);
  namedEvent<CallHistoryLoadEvent>(QStringLiteral("CallHistoryLoadEvent"));
  // The base registered its listeners before this object was whole: subscribe now.
  addListeners();
}

// Repeats the clean-up for an object destroyed without close(). The telephony link is cut here
// because onVoIPState() reads members that are gone by the time QObject's destructor would cut it.
CallHistoryBloc::~CallHistoryBloc() {
  QObject::disconnect(_voipSubscription);
  _callHistoryRepository.forgetCallbacks(this);
}

void CallHistoryBloc::close() {
  if (isClosed()) return;
  AbstractInternetBloc::close();
  // The caches live for the whole run: a closed tab leaves nothing in them.
  _callHistoryRepository.forgetCallbacks(this);
}

// The endedCallId of the main window's telephony state.
static std::optional<QString> endedCallIdOf(bloc::BlocBase* voip) {
  // No machine, a machine of another type and one without a state all read as "no ended call".
  auto* typed = dynamic_cast<bloc::Bloc<VoIPEvent, VoIPState>*>(voip);
  if (!typed || !typed->state()) return std::nullopt;
  return typed->state()->endedCallId;
}

void CallHistoryBloc::registerFactory() {
  bloc::registerFactory(QStringLiteral("CallHistoryBloc"), [](bloc::BlocProvider& provider) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    bloc::BlocBase* voip = view_context::bloc(provider.context(), "voipBloc");
    // The reader is kept as long as the history bloc, so it holds a QPointer: once the telephony
    // machine is destroyed it gives no id instead of following a dangling pointer.
    QPointer<bloc::BlocBase> guard(voip);
    return new CallHistoryBloc(r.callHistoryRepository(), r.userRepository(), voip,
                               [guard] { return endedCallIdOf(guard.data()); });
  });
}

void CallHistoryBloc::addListeners() {
  AbstractInternetBloc::addListeners();
  // An existing subscription is kept, as a second one would run onVoIPState() twice for each
  // state. Without a telephony machine or a reader there is nothing to follow.
  if (_voipSubscription || !_voipBloc || !_endedCallId) return;
  _voipSubscription = QObject::connect(_voipBloc, &bloc::BlocBase::stateChanged, this, [this] { onVoIPState(); });
}

void CallHistoryBloc::removeListeners() {
  AbstractInternetBloc::removeListeners();
  QObject::disconnect(_voipSubscription);
  // An empty handle lets the next addListeners() connect again instead of returning at its check.
  _voipSubscription = {};
}

void CallHistoryBloc::onVoIPState() {
  if (isClosed()) return;
  _previousEnded = _lastEnded;
  _lastEnded = _endedCallId();
  // The outer optional means "no state seen yet", the inner one "no ended call", so the first
  // state only sets the baseline. With the ids none, none, A, A, only the third state queues a
  // load.
  if (_previousEnded && *_previousEnded != *_lastEnded) add(CallHistoryLoadEvent::instance());
}

void CallHistoryBloc::onInternetOnline() {
  AbstractInternetBloc::onInternetOnline();
  add(CallHistoryLoadEvent::instance());
}

// Throws rather than returning an empty user. The load handler turns this into the error state;
// the deferred handlers only log it and leave the state as it is.
User CallHistoryBloc::storedUser() const {
  std::optional<User> user = _userRepository.getUser();
  if (!user) throw UnauthorizedRequest();  // signed out meanwhile
  return *user;
}

QCoro::Task<> CallHistoryBloc::_onCallHistoryLoadEvent(std::shared_ptr<const CallHistoryLoadEvent>, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onCallHistoryLoadEvent"));
  // Taken before the first await, so a load that starts while this one waits gets a higher number.
  const quint64 generation = ++_loadGeneration;
  emitter(CallHistoryLoadingState());
  try {
    // One identity per list and machine: a reload does not stack a second callback.
    UpdateCallback<QList<MyCall>> onMy([this](const QList<MyCall>& list) {
      if (!isClosed()) add<CallHistoryDeferredUpdateMyCallsListEvent>(list);
    });
    // The address keeps the callbacks of two blocs apart, and the suffix those of the two lists.
    // The owner is the same pointer that forgetCallbacks() is given.
    onMy.setOwner(this).setIdentity(QByteArray::number(quintptr(this)) + "/my");
    const QList<MyCall> my = co_await _callHistoryRepository.getCachedMyCallsList(onMy);
    UpdateCallback<QList<MissedCall>> onMissed([this](const QList<MissedCall>& list) {
      if (!isClosed()) add<CallHistoryDeferredUpdateMissedCallsListEvent>(list);
    });
    onMissed.setOwner(this).setIdentity(QByteArray::number(quintptr(this)) + "/missed");
    const QList<MissedCall> missed = co_await _callHistoryRepository.getCachedMissedCallsList(onMissed);
    // Checked after both awaits, since a newer load may start during either. Nothing is emitted
    // between them, so the tab never shows one list without the other.
    if (generation != _loadGeneration) co_return;  // a newer load answers for the tab
    // The user is read only now, so signing out during the requests ends in the error state.
    emitter(CallHistoryLoadedState(my, missed, storedUser()));
  } catch (...) {
    AppLogs::e(this, QStringLiteral("_onCallHistoryLoadEvent"), vx::currentExceptionText());
    // Whatever failed, the tab leaves the spinner (unless a newer load runs).
    if (generation == _loadGeneration) emitter(CallHistoryErrorState(vx::currentExceptionText()));
  }
}

QCoro::Task<> CallHistoryBloc::_onCallHistoryDeferredUpdateMyCallsListEvent(
    std::shared_ptr<const CallHistoryDeferredUpdateMyCallsListEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onCallHistoryDeferredUpdateMyCallsListEvent"));
  // Only a loaded state has lists to update; a refresh that arrives during loading or after an
  // error is dropped.
  if (const auto loaded = stateAs<CallHistoryLoadedState>()) {
    try {
      emitter(loaded->copyWith(storedUser(), e->list));
    } catch (...) {
      AppLogs::e(this, QStringLiteral("_onCallHistoryDeferredUpdateMyCallsListEvent"), vx::currentExceptionText());
    }
  }
  co_return;
}

QCoro::Task<> CallHistoryBloc::_onCallHistoryDeferredUpdateMissedCallsListEvent(
    std::shared_ptr<const CallHistoryDeferredUpdateMissedCallsListEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onCallHistoryDeferredUpdateMissedCallsListEvent"));
  if (const auto loaded = stateAs<CallHistoryLoadedState>()) {
    try {
      // The nullopt stands in the place of the user's own calls, which this refresh does not
      // bring.
      emitter(loaded->copyWith(storedUser(), std::nullopt, e->list));
    } catch (...) {
      AppLogs::e(this, QStringLiteral("_onCallHistoryDeferredUpdateMissedCallsListEvent"), vx::currentExceptionText());
    }
  }
  co_return;
}

#include "moc_call_history_bloc.cpp"
