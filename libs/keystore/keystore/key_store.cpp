/*
 * Reads and writes one key, kept in the system's secret service or in a user-only file. KeyStore
 * decides between them: a write tries the service first and falls back to the file, while a read
 * looks at the file first and asks the service only when there is none. A marker file beside the
 * key file records that the key went to the service, which lets read tell a key out of reach from
 * a lost one. PatientSecretService wraps another service and limits the wait for one that shows no
 * sign of being there.
 */
#include "keystore/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <functional>

#include <qt6keychain/keychain.h>

#include "base/async.h"
#include "base/log.h"

namespace keystore {

namespace {
const QString kKeyStoreTag = QStringLiteral("KeyStore");
constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

SystemSecretService::SystemSecretService(QString service) : _service(std::move(service)) {}

QCoro::Task<SecretRead> SystemSecretService::read(const QString& name) {
  vx::Promise<SecretRead> done;
  auto* job = new QKeychain::ReadPasswordJob(_service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(name);
  // The answer is taken inside the signal: the job deletes itself after it.
  QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) mutable {
    auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
    SecretRead result;
    switch (r->error()) {
      case QKeychain::NoError:
        result.data = r->binaryData();
        // An entry that exists but is empty holds no key, so it counts as not found.
        result.status = result.data.isEmpty() ? SecretStatus::NotFound : SecretStatus::Found;
        break;
      case QKeychain::EntryNotFound:
        result.status = SecretStatus::NotFound;
        break;
      // Every other error, such as refused access, leaves open whether the secret exists, so it
      // must not be reported as NotFound.
      default:
        result.status = SecretStatus::Unavailable;
        result.error = r->errorString();
        break;
    }
    done.resolve(std::move(result));
  });
  // Started only after the handler is connected, so the finished signal cannot be missed.
  job->start();
  co_return co_await done;
}

QCoro::Task<bool> SystemSecretService::write(const QString& name, const QByteArray& data) {
  vx::Promise<bool> done;
  auto* job = new QKeychain::WritePasswordJob(_service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(name);
  job->setBinaryData(data);
  QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* j) mutable {
    if (j->error() != QKeychain::NoError)
      vx::logd::w(kKeyStoreTag, QStringLiteral("write: the secret service did not take the key"), j->errorString());
    done.resolve(j->error() == QKeychain::NoError);
  });
  job->start();
  co_return co_await done;
}

QStringList SessionBusPresence::defaultNames() {
  return {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
          QStringLiteral("org.kde.kwalletd5")};
}

SessionBusPresence::SessionBusPresence(QString busAddress, QStringList names)
    : _busAddress(std::move(busAddress)), _names(std::move(names)) {}

QCoro::Task<bool> SessionBusPresence::answers(int timeoutMs) {
  QDBusConnection bus = _busAddress.isEmpty()
                            ? QDBusConnection::sessionBus()
                            : QDBusConnection::connectToBus(_busAddress, QStringLiteral("voxline-keystore-presence"));
  if (!bus.isConnected()) co_return false;
  vx::Promise<bool> done;
  // Counts the names that have not failed yet. With three names, two errors bring it to 1, and the
  // third name still decides: a reply gives true, an error brings it to 0 and gives false. Once a
  // name has answered, the count cannot reach 0 any more.
  auto pending = std::make_shared<int>(static_cast<int>(_names.size()));
  for (const QString& name : _names) {
    // Every bus peer answers a ping at once, also while its unlock prompt waits for the user.
    const QDBusMessage ping = QDBusMessage::createMethodCall(name, QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.Peer"),
                                                             QStringLiteral("Ping"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ping, timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done, pending](QDBusPendingCallWatcher* w) mutable {
                       w->deleteLater();
                       if (!w->isError()) done.resolve(true);
                       else if (--*pending == 0) done.resolve(false);
                     });
  }
  // With no names there is no watcher to settle the promise, and the wait below would never end.
  if (_names.isEmpty()) done.resolve(false);
  co_return co_await done;
}

PatientSecretService::PatientSecretService(std::shared_ptr<SecretService> inner,
                                           std::shared_ptr<ServicePresence> presence, int timeoutMs)
    : _inner(std::move(inner)), _presence(std::move(presence)), _timeoutMs(timeoutMs) {}

namespace {
// The inner service's answer, whenever it comes.
QCoro::Task<> settleRead(std::shared_ptr<SecretService> inner, QString name, vx::Promise<SecretRead> done) {
  SecretRead answer = co_await inner->read(name);
  done.resolve(std::move(answer));
}
// Takes its arguments by value because it runs detached and may outlive the caller's references
// while a keyring prompt is open.
QCoro::Task<> settleWrite(std::shared_ptr<SecretService> inner, QString name, QByteArray data, vx::Promise<bool> done) {
  const bool taken = co_await inner->write(name, data);
  done.resolve(taken);
}
// Gives up in the service's place only when it did not show within the limit that it is there.
QCoro::Task<> giveUpUnlessPresent(std::shared_ptr<ServicePresence> presence, int timeoutMs, std::function<void()> giveUp) {
  // The timer starts before the ping, so both run from the same moment. With a limit of 5000 ms
  // and "not here" after 20 ms, giveUp still runs at about 5000 ms, not earlier and not at twice
  // the limit.
  vx::Promise<bool> limit;
  QTimer::singleShot(timeoutMs, [limit]() mutable { limit.resolve(false); });
  bool present = false;
  if (presence) present = co_await presence->answers(timeoutMs);
  if (present) co_return;
  co_await limit;  // a service that says "not here" at once still has the whole limit to answer
  giveUp();
}
}  // namespace

// Two detached coroutines work on one promise: one brings the inner service's answer, the other
// gives up after the limit. If the service proves present, the second ends without giving up and
// the read waits for the real answer.
QCoro::Task<SecretRead> PatientSecretService::read(const QString& name) {
  vx::Promise<SecretRead> done;
  vx::detach(settleRead(_inner, name, done), QStringLiteral("KeyStore read"));
  // If the inner service has answered by now, neither ping nor timer is needed.
  if (!done.isSettled()) {
    vx::detach(giveUpUnlessPresent(_presence, _timeoutMs,
                                   [done]() mutable {
                                     done.resolve(SecretRead{SecretStatus::Unavailable, {},
                                                             QStringLiteral("the secret service did not answer in time")});
                                   }),
               QStringLiteral("KeyStore read"));
  }
  co_return co_await done;
}

// Races like read, but running out of time counts as "not taken", which makes KeyStore::write use
// the key file. The service may still store the key later; KeyStore::read then goes by the file,
// which it looks at first.
QCoro::Task<bool> PatientSecretService::write(const QString& name, const QByteArray& data) {
  vx::Promise<bool> done;
  vx::detach(settleWrite(_inner, name, data, done), QStringLiteral("KeyStore write"));
  if (!done.isSettled()) {
    vx::detach(giveUpUnlessPresent(_presence, _timeoutMs, [done]() mutable { done.resolve(false); }),
               QStringLiteral("KeyStore write"));
  }
  co_return co_await done;
}

SecretRead KeyFile::read(const QString& path) {
  QFile f(path);
  if (!f.exists()) return {SecretStatus::NotFound, {}, {}};
  if (!f.open(QIODevice::ReadOnly)) return {SecretStatus::Unavailable, {}, f.errorString()};
  // A key file that others could read is tightened, not trusted less: the key is still the store's key.
  if ((f.permissions() & ~(kUserOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
    vx::logd::w(kKeyStoreTag, QStringLiteral("read: the key file was readable by others; made user-only"));
    f.setPermissions(kUserOnly);
  }
  // Trimming allows a line break at the end. Decoding stops at an invalid character, because
  // skipping it, as the default does, would turn a damaged file into a wrong key.
  const auto decoded = QByteArray::fromBase64Encoding(f.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  // A damaged key file holds no key: nothing better can be read from it later.
  if (!decoded || decoded.decoded.isEmpty()) return {SecretStatus::NotFound, {}, QStringLiteral("the key file is damaged")};
  return {SecretStatus::Found, decoded.decoded, {}};
}

bool KeyFile::write(const QString& path, const QByteArray& data, QString* error) {
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("cannot create ") + dir;
    return false;
  }
  // This also narrows a directory that existed before, so other users lose access to everything in
  // it, not only to the key file.
  QFile::setPermissions(dir, kUserOnly | QFileDevice::ExeOwner);
  QSaveFile f(path);
  // The permissions are set before the key is written, so its bytes are not readable by others in
  // between. The target is replaced only by commit; a failure in an earlier step leaves the
  // previous key file as it was.
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kUserOnly) || f.write(data.toBase64()) < 0 || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

KeyStore::KeyStore(std::shared_ptr<SecretService> service, QString name, QString keyFilePath)
    : _service(std::move(service)), _name(std::move(name)), _keyFilePath(std::move(keyFilePath)) {}

QString KeyStore::serviceMarkPath() const { return _keyFilePath + QStringLiteral(".in-service"); }

// The marker has no content; its existence alone is the information. Failing to create it is not
// reported.
void KeyStore::markService(bool inService) const {
  if (!inService) {
    QFile::remove(serviceMarkPath());
    return;
  }
  if (QFile::exists(serviceMarkPath())) return;
  QDir().mkpath(QFileInfo(serviceMarkPath()).absolutePath());
  QFile mark(serviceMarkPath());
  if (mark.open(QIODevice::WriteOnly)) mark.setPermissions(kUserOnly);
}

// The file decides whenever it exists, even when it is damaged or cannot be opened; the service is
// then not asked. Only a missing file leads on to the service.
QCoro::Task<SecretRead> KeyStore::read() {
  SecretRead file = KeyFile::read(_keyFilePath);
  // Found, or a file that is there and cannot be opened now; a damaged one
  // (NotFound with its reason) held the key, which is gone with it.
  if (file.status != SecretStatus::NotFound || !file.error.isEmpty()) {
    _lastSource = file.status == SecretStatus::Found ? KeySource::KeyFile : KeySource::None;
    if (!file.error.isEmpty() && file.status == SecretStatus::NotFound) vx::logd::w(kKeyStoreTag, QStringLiteral("read: no key"), file.error);
    co_return file;
  }
  // (no co_await inside a conditional expression: g++ 12 miscompiles it)
  SecretRead fromService{SecretStatus::Unavailable, {}, QStringLiteral("no secret service")};
  if (_service) fromService = co_await _service->read(_name);
  _lastSource = fromService.status == SecretStatus::Found ? KeySource::SecretService : KeySource::None;
  // Also restores a marker that is missing although the service holds the key, so a later silent
  // service counts as out of reach.
  if (fromService.status == SecretStatus::Found) markService(true);
  if (fromService.status == SecretStatus::Unavailable && !QFile::exists(serviceMarkPath())) {
    // The key never went to the service and its file is gone: that is "no
    // key", not "out of reach", or no later run would ever persist again.
    // The store written with the lost key is kept aside by its owner.
    vx::logd::w(kKeyStoreTag, QStringLiteral("read: the key file is gone and no secret service answers; no key"), fromService.error);
    co_return SecretRead{SecretStatus::NotFound, {}, QStringLiteral("the key file is gone; ") + fromService.error};
  }
  // Unavailable gets here only while the marker exists: the key is in the service, so a caller
  // must not take this for "no key" and replace it.
  co_return fromService;
}

QCoro::Task<bool> KeyStore::write(const QByteArray& key) {
  bool taken = false;
  if (_service) taken = co_await _service->write(_name, key);
  if (taken) {
    // read prefers the file, so an old one left here would hide the key the service has just
    // taken.
    QFile::remove(_keyFilePath);
    markService(true);
    _lastSource = KeySource::SecretService;
    co_return true;
  }
  QString error;
  if (KeyFile::write(_keyFilePath, key, &error)) {
    // A marker from an earlier write would be untrue now: if the key file were lost later and the
    // service stayed silent, read would report the key as out of reach instead of gone.
    markService(false);
    vx::logd::w(kKeyStoreTag, QStringLiteral("write: no secret service answered; the key is kept in a user-only file"));
    _lastSource = KeySource::KeyFile;
    co_return true;
  }
  vx::logd::e(kKeyStoreTag, QStringLiteral("write: the key could not be kept"), error);
  co_return false;
}

}  // namespace keystore
