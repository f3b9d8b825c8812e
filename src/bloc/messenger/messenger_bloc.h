#pragma once
// The messenger tab's state machine: the manager's open dialogs and the count
// of dialogs waiting for a manager, taking the next one, the main window's
// messenger events, the open chat's id, and the cached media of dialogs that
// are no longer open. It lives as long as the tab.
#include <QTimer>

#include <functional>
#include <memory>

#include "base/broadcast.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/core/core_event.h"
#include "bloc/messenger/messenger_state.h"
#include "models/user.h"

class CoreBloc;
class UserRepository;
class MessengerAPIRepository;
class MediaRepository;

// What the tab reads from and tells the main window (a CoreBloc in the app).
struct MessengerCoreLink {
  vx::Broadcast<std::shared_ptr<const CoreEvent>>* stream = nullptr;
  std::function<void(const QString&)> setOpenDialogId;
  // The count and the order number of the fetch it came from (0: none).
  std::function<void(int, quint64)> setDialogsCount;
  // The order number of a fetch that starts now, counted with the main window's own fetches,
  // so a count or list read earlier never replaces one read later.
  std::function<quint64()> beginDialogsFetch;
  // The event channels, whose reconnection makes the tab catch up.
  QList<QObject*> channels;
  static MessengerCoreLink of(CoreBloc& core);
};

class MessengerBloc : public AbstractEventsBloc<MessengerEvent, MessengerState> {
 public:
  // How long a take waits for its answer and its dialog in the list (as a sent SMS
  // waits for its echo) before the list is reloaded and the button comes back.
  static constexpr int kTakeWaitMs = 15000;
  // Throws without a stored user.
  MessengerBloc(UserRepository& userRepository, MessengerAPIRepository& messengerRepository,
                MediaRepository& mediaRepository, EventsRepository& eventsRepository, MessengerCoreLink core,
                QObject* parent = nullptr);
  ~MessengerBloc() override;
  void close() override;

  const User& user() const { return _user; }
  bool isLumoActivated() const { return _isLumoActivated; }
  void setTakeWaitMs(int ms) { _takeTimer.setInterval(ms); }

 protected:
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onMessengerLoadEvent(std::shared_ptr<const MessengerLoadEvent> e, Emitter emitter);
  QCoro::Task<> _load(std::shared_ptr<const MessengerLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerGetFreeDialogEvent(std::shared_ptr<const MessengerGetFreeDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerOpenDialogChatEvent(std::shared_ptr<const MessengerOpenDialogChatEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerCloseDialogChatEvent(std::shared_ptr<const MessengerCloseDialogChatEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerNoLumoIdEvent(std::shared_ptr<const MessengerNoLumoIdEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerUpdateDialogsWithoutManagerEvent(
      std::shared_ptr<const MessengerUpdateDialogsWithoutManagerEvent> e, Emitter emitter);
  template <class E>
  QCoro::Task<> _reloadWith(std::shared_ptr<const E> e, Emitter emitter);
  static QCoro::Task<> _removeClosedDialogsMedia(QPointer<MessengerBloc> self, QStringList openIds);
  void onCoreEvent(const std::shared_ptr<const CoreEvent>& e);

  MessengerAPIRepository& _messenger;
  MediaRepository& _media;
  MessengerCoreLink _core;
  User _user;
  bool _isLumoActivated = false;
  vx::Subscription _subscription;
  // A load asked for while one runs waits here (the newest replaces an older one)
  // and runs when the running one ends, so fresh lists are never lost.
  bool _loadRunning = false;
  std::shared_ptr<const MessengerLoadEvent> _pendingLoad;
  // A take runs from the press until its dialog is listed (or the wait ends): every
  // load in between keeps the button off, so one press takes one dialog.
  bool _taking = false;
  std::optional<QString> _takenId;  // answered, not listed yet
  QTimer _takeTimer;
  // Each press's own number: an answer of an earlier take that the wait already ended
  // changes nothing of a later one.
  quint64 _takes = 0;
  void endTake();
  // The order numbers of the list and of the count shown (0: none known).
  quint64 _listShown = 0;
  quint64 _countShown = 0;
  QList<QMetaObject::Connection> _channelConnections;
};
