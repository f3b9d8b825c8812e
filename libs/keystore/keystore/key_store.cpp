#include "keystore/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "base/async.h"
#include "base/log.h"

namespace keystore {

namespace {
const QString kKeyStoreTag = QStringLiteral("KeyStore");
constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

SystemSecretService::SystemSecretService(QString service, int timeoutMs)
    : _service(std::move(service)), _timeoutMs(timeoutMs) {}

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
        result.status = result.data.isEmpty() ? SecretStatus::NotFound : SecretStatus::Found;
        break;
      case QKeychain::EntryNotFound:
        result.status = SecretStatus::NotFound;
        break;
      default:
        result.status = SecretStatus::Unavailable;
        result.error = r->errorString();
        break;
    }
    done.resolve(std::move(result));
  });
  QTimer::singleShot(_timeoutMs, [done]() mutable {
    done.resolve(SecretRead{SecretStatus::Unavailable, {}, QStringLiteral("the secret service did not answer in time")});
  });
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
  QTimer::singleShot(_timeoutMs, [done]() mutable { done.resolve(false); });
  job->start();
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
  QFile::setPermissions(dir, kUserOnly | QFileDevice::ExeOwner);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kUserOnly) || f.write(data.toBase64()) < 0 || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

KeyStore::KeyStore(std::shared_ptr<SecretService> service, QString name, QString keyFilePath)
    : _service(std::move(service)), _name(std::move(name)), _keyFilePath(std::move(keyFilePath)) {}

QString KeyStore::serviceMarkPath() const { return _keyFilePath + QStringLiteral(".in-service"); }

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
  if (fromService.status == SecretStatus::Found) markService(true);
  if (fromService.status == SecretStatus::Unavailable && !QFile::exists(serviceMarkPath())) {
    // The key never went to the service and its file is gone: that is "no
    // key", not "out of reach", or no later run would ever persist again.
    // The store written with the lost key is kept aside by its owner.
    vx::logd::w(kKeyStoreTag, QStringLiteral("read: the key file is gone and no secret service answers; no key"), fromService.error);
    co_return SecretRead{SecretStatus::NotFound, {}, QStringLiteral("the key file is gone; ") + fromService.error};
  }
  co_return fromService;
}

QCoro::Task<bool> KeyStore::write(const QByteArray& key) {
  bool taken = false;
  if (_service) taken = co_await _service->write(_name, key);
  if (taken) {
    QFile::remove(_keyFilePath);
    markService(true);
    _lastSource = KeySource::SecretService;
    co_return true;
  }
  QString error;
  if (KeyFile::write(_keyFilePath, key, &error)) {
    markService(false);
    vx::logd::w(kKeyStoreTag, QStringLiteral("write: no secret service answered; the key is kept in a user-only file"));
    _lastSource = KeySource::KeyFile;
    co_return true;
  }
  vx::logd::e(kKeyStoreTag, QStringLiteral("write: the key could not be kept"), error);
  co_return false;
}

}  // namespace keystore
