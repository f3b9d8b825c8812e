/*
 * Keeps a usable mini-CRM token in the stored user and runs client calls with it. refreshUser()
 * decides whether the stored token will do; if not, refreshAccess() goes through getAccess(),
 * which lets repositories with the same user provider share one login. login() writes the new
 * token to the store, from which the user is then read again. Client calls are wrapped in closures
 * for withAccess, and a successful save is also broadcast.
 */
#include "repositories/mini_crm_repository.h"

#include <QDateTime>

#include <map>

#include "base/async.h"

namespace {

const char* kMiniCrmRepositoryTag = "MiniCrmRepository";

// One running login per stored user, whichever repository started it.
std::map<const UserDataProvider*, vx::Promise<MiniCrmAccess>>& runningLogins() {
  // The key is the provider's address, so a login is shared only by repositories holding the same
  // provider object. The map has no lock, so its users must stay on one thread.
  static std::map<const UserDataProvider*, vx::Promise<MiniCrmAccess>> logins;
  return logins;
}

}  // namespace

MiniCrmRepository::MiniCrmRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                                     std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider)
    : _userDataProvider(std::move(userDataProvider)), _miniCrmAPIDataProvider(std::move(miniCrmAPIDataProvider)) {}

User MiniCrmRepository::storedUser() const {
  std::optional<User> user = _userDataProvider->getUser();
  if (!user) throw UnauthorizedRequest();  // nobody is signed in
  return *user;
}

QCoro::Task<User> MiniCrmRepository::refreshUser() {
  const User user = storedUser();
  if (!user.miniCrmAccess) {
    AppLogs::d(kMiniCrmRepositoryTag, QStringLiteral("refreshUser: request a new token"));
    co_return co_await refreshAccess();
  }
  // A refused token is replaced even when its expiry is still ahead.
  if (_miniCrmAPIDataProvider->tokenRejected(user.miniCrmAccess->token)) {
    AppLogs::d(kMiniCrmRepositoryTag, QStringLiteral("refreshUser: the token was refused"));
    co_return co_await refreshAccess();
  }
  // The text carries no time zone, so it is read as local time, which matches currentDateTime()
  // below.
  const QDateTime expiry = QDateTime::fromString(user.miniCrmAccess->expired, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Whole minutes left, truncated toward zero; an unreadable expiry counts as none.
  const qint64 minutes = expiry.isValid() ? QDateTime::currentDateTime().secsTo(expiry) / 60 : 0;
  // With 59 seconds left, 59 / 60 gives 0 and the token is renewed; with 60 it gives 1 and the
  // token is kept. A past expiry gives 0 or less.
  if (minutes >= 1) co_return user;
  AppLogs::d(kMiniCrmRepositoryTag, QStringLiteral("refreshUser: refresh old token"));
  co_return co_await refreshAccess();
}

QCoro::Task<User> MiniCrmRepository::refreshAccess() {
  // The returned access is not needed: login() has already stored it, and the next line reads it
  // with the rest of the user.
  co_await getAccess();
  co_return storedUser();
}

QCoro::Task<MiniCrmAccess> MiniCrmRepository::getAccess() {
  auto& logins = runningLogins();
  const UserDataProvider* key = _userDataProvider.get();
  if (auto it = logins.find(key); it != logins.end()) {
    // The promise is copied out before waiting, because the owner of the login erases the map
    // entry before settling it, and the iterator would then be invalid.
    vx::Promise<MiniCrmAccess> running = it->second;
    co_return co_await running;
  }
  vx::Promise<MiniCrmAccess> mine;
  // Registered before the first co_await, so a caller arriving during the login finds the entry
  // and waits for it instead of starting a second one.
  logins.emplace(key, mine);
  MiniCrmAccess access;
  try {
    access = co_await login();
  } catch (...) {
    // The entry goes before the promise is settled, here and on success, so a waiter that resumes
    // and asks again starts a new login and does not join the finished one.
    logins.erase(key);
    mine.reject(std::current_exception());
    throw;
  }
  logins.erase(key);
  mine.resolve(access);
  co_return access;
}

QCoro::Task<MiniCrmAccess> MiniCrmRepository::login() {
  const User user = storedUser();
  if (!user.apiToken) {
    AppLogs::w(kMiniCrmRepositoryTag, QStringLiteral("getAccess: the account has no mini-CRM token (\"apiToken\" is null)"));
    throw TypeError::subtype(QStringLiteral("Null"), QStringLiteral("String"), "apiToken");
  }
  const MiniCrmAccess access = co_await _miniCrmAPIDataProvider->getAccess(QString::number(user.userId), *user.apiToken);
  // The user as stored now: it may have changed while the login ran.
  const std::optional<User> now = _userDataProvider->getUser();
  // If the user signed out during the login, the token is dropped and nothing is written, so the
  // sign-out is not undone.
  if (!now) throw UnauthorizedRequest();
  User::Changes changes;
  changes.miniCrmAccess = access;
  _userDataProvider->setUser(now->copyWith(changes));
  co_return access;
}

// Avoids a needless login after a refusal. If the call failed with token A and the store now holds
// B, not refused so far, the user with B is returned; if the store still holds A, or B was refused
// too, a new token is requested.
QCoro::Task<User> MiniCrmRepository::renewAfterRejection(User refused) {
  const User stored = storedUser();
  const QString old = refused.miniCrmAccess ? refused.miniCrmAccess->token : QString();
  // Another operation renewed it meanwhile.
  if (stored.miniCrmAccess && stored.miniCrmAccess->token != old &&
      !_miniCrmAPIDataProvider->tokenRejected(stored.miniCrmAccess->token))
    co_return stored;
  co_return co_await refreshAccess();
}

QCoro::Task<ClientsData> MiniCrmRepository::getClientsList(QString search) {
  auto provider = _miniCrmAPIDataProvider;
  // The call is a local: a closure temporary kept across co_await is miscompiled by g++ 12.
  const std::function<QCoro::Task<ClientsData>(User)> call = [provider, search](User user) {
    // The page is fixed at 1, so this search returns only the first page.
    return provider->getClientsList(1, search, std::move(user));
  };
  co_return co_await withAccess<ClientsData>(call);
}

QCoro::Task<Client> MiniCrmRepository::saveClient(QList<TextFieldData> fields, std::optional<QString> clientId, QString fullName) {
  auto provider = _miniCrmAPIDataProvider;
  const std::function<QCoro::Task<Client>(User)> call = [provider, fields, clientId, fullName](User user) {
    return provider->saveClient(std::move(user), fields, clientId, fullName);
  };
  Client saved = co_await withAccess<Client>(call);
  // Reached only when the save succeeded; a failed one throws above and no listener hears of it.
  savedClients().add(saved);
  co_return saved;
}

vx::Broadcast<Client>& MiniCrmRepository::savedClients() {
  // A single static broadcast serves the whole program, so a listener hears of saves made through
  // any repository instance, derived ones included.
  static vx::Broadcast<Client> saved;
  return saved;
}

QCoro::Task<Client> MiniCrmRepository::getClientById(QString clientId) {
  auto provider = _miniCrmAPIDataProvider;
  const std::function<QCoro::Task<Client>(User)> call = [provider, clientId](User user) {
    return provider->getClientById(clientId, std::move(user));
  };
  co_return co_await withAccess<Client>(call);
}
