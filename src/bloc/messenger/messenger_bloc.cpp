/*
 * Handlers here turn queued events into tab states, and everything that changes the list ends in
 * one load path. Main window events arrive through onCoreEvent and are queued again as this bloc's
 * own events; those with lists become a load that fetches nothing. Order numbers shared with the
 * main window decide whether a list or count that arrives late may replace the one shown. A take
 * spans several handlers: the press starts it, and the load that lists the dialog, the answer or
 * the timer ends it. Coroutines check that the bloc still exists after waiting, before they use
 * its members again.
 */
#include "bloc/messenger/messenger_bloc.h"

#include <algorithm>
#include <stdexcept>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "bloc/core/core_bloc.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/user_repository.h"

MessengerCoreLink MessengerCoreLink::of(CoreBloc& core) {
  // The callbacks share this QPointer, so one called after the core is gone does nothing. The
  // fetch counter then returns 0, which the load treats as unnumbered.
  QPointer<CoreBloc> c(&core);
  MessengerCoreLink link{&core.coreEventStream(),
                         [c](const QString& id) {
                           if (c) c->openedDialogId = id;
                         },
                         [c](int count, quint64 generation) {
                           if (c && !c->isClosed()) c->add<DialogsWSSCoreEvent>(count, generation);
                         },
                         [c]() -> quint64 { return c ? c->nextDialogsFetch() : 0; },
                         {}};
  DesktopEventsDataProvider& p = core.eventsRepository().provider();
  // A channel that does not exist is left out of the list, so the constructor connects to real
  // ones only.
  if (auto* n = p.notificationsChannel()) link.channels << n;
  if (auto* m = p.messengerChannel()) link.channels << m;
  return link;
}

namespace {
// Runs in the constructor's initializer list, so a missing user aborts construction before any
// handler or connection is set up. The user is copied once; _user does not follow later changes in
// the repository.
User requireUser(UserRepository& users) {
  auto u = users.getUser();
  if (!u) throw std::runtime_error("MessengerBloc: no signed-in user");
  return *u;
}
// Rethrowing is how the stored exception's type is recovered. The pointer must not be null, and
// the fallback text is asked for inside the catch block, while the exception is still the current
// one.
QString failureText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (...) {
    return vx::currentExceptionText();
  }
}
}  // namespace

MessengerBloc::MessengerBloc(UserRepository& userRepository, MessengerAPIRepository& messengerRepository,
                             MediaRepository& mediaRepository, EventsRepository& eventsRepository,
                             MessengerCoreLink core, QObject* parent)
    : AbstractEventsBloc(eventsRepository, std::make_shared<MessengerLoadingState>(), parent),
      _messenger(messengerRepository),
      _media(mediaRepository),
      _core(std::move(core)),
      _user(requireUser(userRepository)) {
  AppLogs::d(this, QStringLiteral("constructor"));
  // An absent id and an empty one both count as not activated. This is decided once, so an id
  // gained later needs a new bloc.
  _isLumoActivated = _user.lumoId.has_value() && !_user.lumoId->isEmpty();
  _takeTimer.setSingleShot(true);
  _takeTimer.setInterval(kTakeWaitMs);
  QObject::connect(&_takeTimer, &QTimer::timeout, this, [this] {
    if (isClosed() || !_taking) return;
    AppLogs::w(this, QStringLiteral("_onMessengerGetFreeDialogEvent"),
               QStringLiteral("the taken dialog did not arrive; reloading the list"));
    // The take ends before the reload is queued, because the load copies _taking into the state it
    // emits; in the other order the button could stay off.
    endTake();
    add<MessengerLoadEvent>();
  });
  // Loads are not dropped while one runs: the handler keeps the newest for afterwards.
  on<MessengerLoadEvent>(&MessengerBloc::_onMessengerLoadEvent);
  // Not droppable: a take that the wait ended may still hang, and the next press must act.
  onIf<MessengerGetFreeDialogEvent, MessengerLoadedState>(&MessengerBloc::_onMessengerGetFreeDialogEvent);
  on<MessengerOpenDialogChatEvent>(&MessengerBloc::_onMessengerOpenDialogChatEvent, bloc::droppable());
  on<MessengerCloseDialogChatEvent>(&MessengerBloc::_onMessengerCloseDialogChatEvent, bloc::droppable());
  on<MessengerNoLumoIdEvent>(&MessengerBloc::_onMessengerNoLumoIdEvent, bloc::droppable());
  if (_core.stream)
    _subscription = _core.stream->listen([this](const std::shared_ptr<const CoreEvent>& e) { onCoreEvent(e); });
  onIf<MessengerUpdateDialogsWithoutManagerEvent, MessengerLoadedState>(
      &MessengerBloc::_onMessengerUpdateDialogsWithoutManagerEvent, bloc::droppable());
  // These three only repackage their lists as a MessengerLoadEvent, so they pass through the same
  // one-at-a-time queue and order checks as a fetch.
  on<MessengerGetFreeDialogWSSEvent>(&MessengerBloc::_reloadWith<MessengerGetFreeDialogWSSEvent>);
  on<MessengerCloseDialogWSSEvent>(&MessengerBloc::_reloadWith<MessengerCloseDialogWSSEvent>);
  on<MessengerChatMessageWSSEvent>(&MessengerBloc::_reloadWith<MessengerChatMessageWSSEvent>);
  namedEvent<MessengerLoadEvent>(QStringLiteral("MessengerLoadEvent"));
  namedEvent<MessengerGetFreeDialogEvent>(QStringLiteral("MessengerGetFreeDialogEvent"));
  namedEvent<MessengerOpenDialogChatEvent>(QStringLiteral("MessengerOpenDialogChatEvent"));
  namedEvent<MessengerCloseDialogChatEvent>(QStringLiteral("MessengerCloseDialogChatEvent"));
  // An event channel back after a loss (a service restart, a proxy closing idle sockets):
  // what was pushed meanwhile is gone, so the list and the count are read again.
  for (QObject* channel : _core.channels)
    if (auto* c = qobject_cast<EventsWebSocketChannel*>(channel))
      _channelConnections << QObject::connect(c, &EventsWebSocketChannel::connected, this, [this] {
        if (isClosed()) return;
        AppLogs::d(this, QStringLiteral("event channel connected; reloading the list"));
        add<MessengerLoadEvent>();
      });
}

// Qt would drop connections to this object only in ~QObject, after this class's members are gone.
// They are cut here first, which also covers destruction without close().
MessengerBloc::~MessengerBloc() {
  for (const auto& c : _channelConnections) QObject::disconnect(c);
  _subscription.cancel();
}

// The channels, the timer and the stream are silenced before the base closes, so none of them adds
// an event to a closing bloc.
void MessengerBloc::close() {
  for (const auto& c : _channelConnections) QObject::disconnect(c);
  _channelConnections.clear();
  _takeTimer.stop();
  _subscription.cancel();
  _subscription = {};
  AbstractEventsBloc::close();
}

void MessengerBloc::onInternetOnline() {
  AbstractEventsBloc::onInternetOnline();
  if (!isClosed()) add<MessengerLoadEvent>();
}

// The first kind carries just a count and leaves the list alone; the other three carry both. Each
// passes its generation on, without which the order checks would be skipped. Other core events are
// ignored.
void MessengerBloc::onCoreEvent(const std::shared_ptr<const CoreEvent>& e) {
  if (isClosed() || !e) return;
  if (auto n = std::dynamic_pointer_cast<const NewDialogNotificationWSSCoreEvent>(e))
    add<MessengerUpdateDialogsWithoutManagerEvent>(n->countWithoutManager, n->generation);
  else if (auto t = std::dynamic_pointer_cast<const DialogTakenNotificationWSSCoreEvent>(e))
    add<MessengerGetFreeDialogWSSEvent>(t->openedDialogs, t->countWithoutManager, t->generation);
  else if (auto c = std::dynamic_pointer_cast<const DialogClosedNotificationWSSCoreEvent>(e))
    add<MessengerCloseDialogWSSEvent>(c->openedDialogs, c->countWithoutManager, c->generation);
  else if (auto m = std::dynamic_pointer_cast<const ChatMessageWSSCoreEvent>(e))
    add<MessengerChatMessageWSSEvent>(m->openedDialogs, m->countWithoutManager, m->generation);
}

QCoro::Task<> MessengerBloc::_onMessengerLoadEvent(std::shared_ptr<const MessengerLoadEvent> e, Emitter emitter) {
  if (_loadRunning) {
    // If B and then C arrive while A runs, C overwrites B here, and the loop below runs A and then
    // C.
    _pendingLoad = std::move(e);
    co_return;
  }
  _loadRunning = true;
  QPointer<MessengerBloc> self(this);
  while (e) {
    co_await _load(std::move(e), emitter);
    // The bloc may have been destroyed during the wait, so self is tested before any member,
    // _pendingLoad included, is touched.
    if (!self) co_return;
    e = std::exchange(_pendingLoad, nullptr);
    if (isClosed()) break;
  }
  _loadRunning = false;
}

// Runs one load to its end: takes the given values or fetches the missing ones, checks their
// order, then emits a list or an error. _onMessengerLoadEvent calls it one at a time, so two loads
// do not interleave their updates of _listShown and _countShown.
QCoro::Task<> MessengerBloc::_load(std::shared_ptr<const MessengerLoadEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerLoadEvent");
  AppLogs::d(this, name);
  QPointer<MessengerBloc> self(this);
  try {
    if (!_isLumoActivated) {
      add<MessengerNoLumoIdEvent>(_user.id);
      co_return;
    }
    // A list already on screen stays there during a reload instead of giving way to the loading
    // page.
    if (!stateIs<MessengerLoadedState>()) emitter(std::make_shared<MessengerLoadingState>());
    // A fetch here is numbered with the main window's fetches; given lists carry their own number.
    const bool fetches = !e->dialogsWithoutManager || !e->openedDialogs;
    quint64 generation = e->generation;
    // The number is drawn before the requests start, so it marks when the data was asked for, not
    // when it came. One missing value is enough to make the load a numbered fetch.
    if (fetches && _core.beginDialogsFetch) generation = _core.beginDialogsFetch();
    // Both requests start before either is awaited.
    std::optional<QCoro::Task<qint64>> countTask;
    std::optional<QCoro::Task<QList<MessengerDialog>>> dialogsTask;
    if (!e->dialogsWithoutManager) countTask.emplace(_messenger.getDialogsWithoutManager());
    if (!e->openedDialogs) dialogsTask.emplace(_messenger.getOpenedDialogsByManager());
    qint64 count = e->dialogsWithoutManager ? *e->dialogsWithoutManager : 0;
    QList<MessengerDialog> dialogs = e->openedDialogs ? *e->openedDialogs : QList<MessengerDialog>();
    // A failed count does not keep the list request from being awaited. The first failure is kept
    // and rethrown once both have finished.
    std::exception_ptr failure;
    if (countTask) {
      try {
        count = co_await std::move(*countTask);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (dialogsTask) {
      try {
        dialogs = co_await std::move(*dialogsTask);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (!self) co_return;
    if (failure) std::rethrow_exception(failure);
    int waitingAnswer = 0;
    QStringList openIds;
    for (const auto& d : dialogs) {
      if (d.direction == MessengerDialogChatMessageDirection::fromClient) ++waitingAnswer;
      // The list shows one row per id: a second dialog of the same id is not shown.
      if (openIds.contains(d.id))
        AppLogs::w(this, name, QStringLiteral("the dialog id %1 is listed twice; only its first row is shown").arg(d.id));
      openIds << d.id;
    }
    // With list 7 shown, a load numbered 5 stops here, while 7 or 8 goes on. A load numbered 0 has
    // no known order and is let through. Stopping here also keeps an outdated list from deleting
    // media below.
    if (generation != 0 && generation < _listShown) {
      // The main window's fetches answer out of order: a newer list is shown already.
      AppLogs::d(this, name, QStringLiteral("an older list is dropped"));
      co_return;
    }
    if (generation != 0) _listShown = generation;
    // A count read before the one shown (a new dialog pushed while this list was read) stays out.
    if (generation != 0 && generation < _countShown) {
      // Suppose this fetch is number 8 and a pushed count numbered 9 arrived meanwhile: the list
      // is accepted, but the pushed count stays and _countShown remains 9.
      if (auto s = stateAs<MessengerLoadedState>()) count = s->dialogsWithoutManager;
    } else if (generation != 0) {
      _countShown = generation;
    }
    // The awaited dialog has arrived. The take must end before the state is built below, so that
    // the state already carries false.
    if (_takenId && openIds.contains(*_takenId)) endTake();
    // Detached, so the list appears without waiting for files to be removed.
    vx::detach(_removeClosedDialogsMedia(self, openIds), QStringLiteral("MessengerBloc media removal"));
    emitter(std::make_shared<MessengerLoadedState>(count, dialogs, _taking));
    // A load given both values reports nothing back; a fetch does. With 3 dialogs waiting for a
    // manager and 2 open ones whose direction is fromClient, it reports 5.
    if ((countTask || dialogsTask) && _core.setDialogsCount) _core.setDialogsCount(int(count) + waitingAnswer, generation);
  } catch (...) {
    const QString message = failureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(std::make_shared<MessengerErrorState>(message));
  }
}

// Removes the media of each cached dialog that is not in openIds; an empty list therefore clears
// them all. It is static and takes its arguments by value because it runs on after the load that
// started it, and it stops at the next id once the bloc is gone.
QCoro::Task<> MessengerBloc::_removeClosedDialogsMedia(QPointer<MessengerBloc> self, QStringList openIds) {
  if (!self) co_return;
  MediaRepository& media = self->_media;
  const QStringList cached = co_await media.getUsersAllDialogIds();
  for (const QString& id : cached) {
    if (!self) co_return;
    if (!openIds.contains(id)) co_await media.removeMedia(id);
  }
}

// Emits nothing itself: each caller must follow with a state or a load for the button to return.
// _takes stays as it is, since late answers are compared with it.
void MessengerBloc::endTake() {
  _taking = false;
  _takenId.reset();
  _takeTimer.stop();
}

QCoro::Task<> MessengerBloc::_onMessengerGetFreeDialogEvent(std::shared_ptr<const MessengerGetFreeDialogEvent>,
                                                            Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerGetFreeDialogEvent");
  AppLogs::d(this, name);
  if (_taking) {
    AppLogs::d(this, name, QStringLiteral("a take is still running; the press is ignored"));
    co_return;
  }
  QPointer<MessengerBloc> self(this);
  // If press 1 hangs until the timer ends it, press 2 gets number 2. A late answer to press 1 then
  // finds 1 != 2 and merely asks for a reload, leaving the second take running.
  const quint64 take = ++_takes;
  _taking = true;
  _takeTimer.start();  // bounds the whole take, the request's answer included
  try {
    // Shows the button as off before the request is sent; the nullopt keeps the count.
    if (auto s = stateAs<MessengerLoadedState>())
      emitter(std::make_shared<MessengerLoadedState>(s->copyWith(std::nullopt, true)));
    const QString taken = co_await _messenger.assignFreeDialogToManager();
    if (!self || isClosed()) co_return;
    if (!_taking || take != _takes) {
      // The wait ended first and reloaded; the next load lists the dialog.
      AppLogs::w(this, name, QStringLiteral("answered after the wait ended: ") + taken);
      add<MessengerLoadEvent>();
      co_return;
    }
    AppLogs::d(this, name, QStringLiteral("taken: ") + taken);
    // The state is read again, since loads may have replaced it during the request. If the pushed
    // list came before the answer, _takenId was not set yet and that load could not end the take,
    // so it ends below.
    auto s = stateAs<MessengerLoadedState>();
    const bool listed = s && std::any_of(s->dialogs.cbegin(), s->dialogs.cend(),
                                         [&](const MessengerDialog& d) { return d.id == taken; });
    if (taken.isEmpty() || listed) {
      // Nothing was taken, or the list already shows the dialog.
      endTake();
      if (s) emitter(std::make_shared<MessengerLoadedState>(s->copyWith(std::nullopt, false)));
      if (taken.isEmpty()) add<MessengerLoadEvent>();
      co_return;
    }
    // The dialog arrives with the dialog-taken event's lists; the wait bounds it.
    _takenId = taken;
  } catch (...) {
    const QString message = failureText(std::current_exception());
    if (!self) co_return;
    const bool stillTaking = _taking && take == _takes;
    // A failure that comes after the wait ended is logged but not shown, as it would cover the
    // reloaded list or disturb a newer take.
    if (stillTaking) endTake();
    AppLogs::e(this, name, message);
    if (!stillTaking) co_return;  // the wait has already ended it with a reload
    emitter(std::make_shared<MessengerErrorState>(message));
  }
}

QCoro::Task<> MessengerBloc::_onMessengerUpdateDialogsWithoutManagerEvent(
    std::shared_ptr<const MessengerUpdateDialogsWithoutManagerEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerUpdateDialogsWithoutManagerEvent"));
  if (e->generation != 0 && e->generation < _countShown) co_return;  // a newer count is shown
  // With count 9 shown, an event numbered 8 has been ignored above, another 9 is applied, and a 0
  // is applied without moving the mark.
  if (e->generation != 0) _countShown = e->generation;
  if (auto s = stateAs<MessengerLoadedState>())
    emitter(std::make_shared<MessengerLoadedState>(s->copyWith(e->dialogsWithoutManager, std::nullopt)));
  co_return;
}

QCoro::Task<> MessengerBloc::_onMessengerOpenDialogChatEvent(std::shared_ptr<const MessengerOpenDialogChatEvent> e,
                                                             Emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerOpenDialogChatEvent"));
  if (_core.setOpenDialogId) _core.setOpenDialogId(e->dialogId);
  co_return;
}

QCoro::Task<> MessengerBloc::_onMessengerCloseDialogChatEvent(std::shared_ptr<const MessengerCloseDialogChatEvent>,
                                                              Emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerCloseDialogChatEvent"));
  if (_core.setOpenDialogId) _core.setOpenDialogId(QString());
  // The open id is cleared before the reload is queued, so the main window no longer counts the
  // chat as open when the list is read.
  add<MessengerLoadEvent>();
  co_return;
}

QCoro::Task<> MessengerBloc::_onMessengerNoLumoIdEvent(std::shared_ptr<const MessengerNoLumoIdEvent> e, Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerNoLumoIdEvent"));
  // The projectId carried here is the user's own id, put into the event by _load.
  emitter(std::make_shared<MessengerNoLumoIdState>(e->projectId));
  co_return;
}

template <class E>
QCoro::Task<> MessengerBloc::_reloadWith(std::shared_ptr<const E> e, Emitter) {
  // Both values are given, so _load makes no request and keeps the event's own generation. The
  // template can be defined in this .cpp because the constructor above is what instantiates it.
  add<MessengerLoadEvent>(e->dialogs, e->dialogsWithoutManager, e->generation);
  co_return;
}
