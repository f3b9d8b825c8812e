#pragma once
// The call history: the signed-in extension's calls and the project's missed
// calls, each through a 5-second cache that hands a refreshed list to every
// reader that waits for one.
#include <QList>
#include <QCoroTask>

#include <memory>

#include "data_providers/call_history_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "services/multi_callback_cache.h"

class CallHistoryRepository {
 public:
  CallHistoryRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                        std::shared_ptr<SettingsDataProvider> settingsDataProvider,
                        std::shared_ptr<CallHistoryDataProvider> callHistoryDataProvider);

  QCoro::Task<QList<MyCall>> getMyCallsList();
  QCoro::Task<QList<MissedCall>> getMissedCallsList();
  QCoro::Task<QList<MyCall>> getCachedMyCallsList(UpdateCallback<QList<MyCall>> onDeferredDone = {});
  QCoro::Task<QList<MissedCall>> getCachedMissedCallsList(UpdateCallback<QList<MissedCall>> onDeferredDone = {});
  // Forgets the waiting callbacks of an owner that closes.
  void forgetCallbacks(const QObject* owner) {
    _myCalls.forget(owner);
    _missedCalls.forget(owner);
  }
  // Both caches' waiting callbacks, for tests.
  qsizetype pendingCallbacks() const { return _myCalls.pendingCallbacks() + _missedCalls.pendingCallbacks(); }
  // Cancels running fetches and empties both caches.
  void dispose();

  void setClock(const std::function<qint64()>& clock) {
    _myCalls.setClock(clock);
    _missedCalls.setClock(clock);
  }

 private:
  std::pair<User, Settings> stored() const;

  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<SettingsDataProvider> _settingsDataProvider;
  std::shared_ptr<CallHistoryDataProvider> _callHistoryDataProvider;
  MultiCallbackCache<QList<MyCall>> _myCalls;
  MultiCallbackCache<QList<MissedCall>> _missedCalls;
};
