#pragma once
// The call-history tab's state machine: the user's calls and the missed
// calls through the repository's caches, their background refreshes, and a
// reload when telephony reports a newly ended call or the internet returns.
#include <QMetaObject>

#include <optional>

#include "bloc/bloc/abstract_internet_bloc.h"
#include "bloc/call_history/call_history_event.h"
#include "bloc/call_history/call_history_state.h"

class CallHistoryRepository;
class UserRepository;

class CallHistoryBloc : public AbstractInternetBloc<CallHistoryEvent, CallHistoryState> {
  Q_OBJECT

 public:
  // `voipBloc` is the main window's telephony machine (none in some tests);
  // `endedCallId` reads the id of the last ended call from its state.
  using EndedCallReader = std::function<std::optional<QString>()>;
  CallHistoryBloc(CallHistoryRepository& callHistoryRepository, UserRepository& userRepository, bloc::BlocBase* voipBloc,
                  EndedCallReader endedCallId, QObject* parent = nullptr);
  ~CallHistoryBloc() override;

  void close() override;

  static void registerFactory();

 protected:
  void addListeners() override;
  void removeListeners() override;
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onCallHistoryLoadEvent(std::shared_ptr<const CallHistoryLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onCallHistoryDeferredUpdateMyCallsListEvent(std::shared_ptr<const CallHistoryDeferredUpdateMyCallsListEvent> e,
                                                             Emitter emitter);
  QCoro::Task<> _onCallHistoryDeferredUpdateMissedCallsListEvent(
      std::shared_ptr<const CallHistoryDeferredUpdateMissedCallsListEvent> e, Emitter emitter);
  void onVoIPState();
  User storedUser() const;

  CallHistoryRepository& _callHistoryRepository;
  UserRepository& _userRepository;
  bloc::BlocBase* _voipBloc;
  EndedCallReader _endedCallId;
  // The ended-call id of the previous and the last telephony state seen.
  std::optional<std::optional<QString>> _previousEnded;
  std::optional<std::optional<QString>> _lastEnded;
  QMetaObject::Connection _voipSubscription;
  quint64 _loadGeneration = 0;  // the newest load; an older one's answer is dropped
};
