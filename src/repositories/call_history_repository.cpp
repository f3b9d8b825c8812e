/*
 * Loads the signed-in user's own calls and the project's missed calls, either directly or through
 * one cache per list. The direct getters read the user and settings on each fetch, so a changed
 * period or limit applies from the next fetch on. The cached getters give these same getters to
 * their cache as the fetch function, so both ways load alike.
 */
#include "repositories/call_history_repository.h"

#include "api/api_exception.h"

namespace {
const char* kCallHistoryRepositoryTag = "CallHistoryRepository";
}

CallHistoryRepository::CallHistoryRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                             std::shared_ptr<SettingsDataProvider> settingsDataProvider,
                                             std::shared_ptr<CallHistoryDataProvider> callHistoryDataProvider)
    : _userDataProvider(std::move(userDataProvider)),
      _settingsDataProvider(std::move(settingsDataProvider)),
      _callHistoryDataProvider(std::move(callHistoryDataProvider)) {}

std::pair<User, Settings> CallHistoryRepository::stored() const {
  std::optional<User> user = _userDataProvider->getUser();
  if (!user) throw UnauthorizedRequest();  // nobody is signed in
  // Before the settings record was ever written, its defaults apply.
  return {*user, _settingsDataProvider->getSettings().value_or(Settings::defaultState())};
}

QCoro::Task<QList<MyCall>> CallHistoryRepository::getMyCallsList() {
  AppLogs::d(kCallHistoryRepositoryTag, QStringLiteral("getMyCallsList"));
  // These are copies, so a sign-out or a settings change during the request does not alter it.
  // With nobody signed in, the exception reaches whoever awaits the task.
  const auto [user, settings] = stored();
  co_return co_await _callHistoryDataProvider->getMyCallList(settings.callHistorySettings.periodInDays,
                                                             settings.callHistorySettings.callsLimit, user.extensionNumber,
                                                             user.kongAuthKey);
}

QCoro::Task<QList<MissedCall>> CallHistoryRepository::getMissedCallsList() {
  AppLogs::d(kCallHistoryRepositoryTag, QStringLiteral("getMissedCallsList"));
  const auto [user, settings] = stored();
  // Missed calls are asked for by the account's id and userId, not by the extension number that
  // getMyCallsList() uses.
  co_return co_await _callHistoryDataProvider->getMissedCallList(settings.callHistorySettings.periodInDays,
                                                                 settings.callHistorySettings.callsLimit, user.id, user.userId,
                                                                 user.kongAuthKey);
}

QCoro::Task<QList<MyCall>> CallHistoryRepository::getCachedMyCallsList(UpdateCallback<QList<MyCall>> onDeferredDone) {
  AppLogs::d(kCallHistoryRepositoryTag, QStringLiteral("getCachedMyCallsList"));
  // The function holds a bare `this`, so the repository must outlive a running fetch; call
  // dispose() before letting the repository go.
  const MultiCallbackCache<QList<MyCall>>::Fetch fetch = [this]() { return getMyCallsList(); };
  co_return co_await _myCalls.get(fetch, onDeferredDone);
}

QCoro::Task<QList<MissedCall>> CallHistoryRepository::getCachedMissedCallsList(UpdateCallback<QList<MissedCall>> onDeferredDone) {
  AppLogs::d(kCallHistoryRepositoryTag, QStringLiteral("getCachedMissedCallsList"));
  const MultiCallbackCache<QList<MissedCall>>::Fetch fetch = [this]() { return getMissedCallsList(); };
  co_return co_await _missedCalls.get(fetch, onDeferredDone);
}

void CallHistoryRepository::dispose() {
  AppLogs::d(kCallHistoryRepositoryTag, QStringLiteral("dispose"));
  _missedCalls.dispose();
  _myCalls.dispose();
}
