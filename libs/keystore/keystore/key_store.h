#pragma once
// Keeps one secret (the local store's key) for the user. It lives in the
// system's secret service; where that service does not answer (a headless
// machine, a locked or absent keyring) it lives in a file that only the user
// can read. A service that does not answer is never taken as "no key" while
// the key is known to live there; a key file that is gone or damaged is.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <memory>

namespace keystore {

enum class SecretStatus {
  Found,        // the secret is there
  NotFound,     // the keeper answered: there is none
  Unavailable,  // the keeper did not answer; the secret may still exist
};

struct SecretRead {
  SecretStatus status = SecretStatus::Unavailable;
  QByteArray data;
  QString error;
};

// The operating system's protected storage for the user's secrets.
class SecretService {
 public:
  virtual ~SecretService() = default;
  virtual QCoro::Task<SecretRead> read(const QString& name) = 0;
  // True when the service took the secret.
  virtual QCoro::Task<bool> write(const QString& name, const QByteArray& data) = 0;
};

// The desktop's secret service through QtKeychain (never its plain-text
// fallback). It waits for the answer as long as it takes: a keyring that asks
// for its password answers when the user has typed it.
class SystemSecretService : public SecretService {
 public:
  // `service` groups the application's secrets.
  explicit SystemSecretService(QString service);
  QCoro::Task<SecretRead> read(const QString& name) override;
  QCoro::Task<bool> write(const QString& name, const QByteArray& data) override;

 private:
  QString _service;
};

// Whether a secret service is there at all, whatever its prompt waits for.
class ServicePresence {
 public:
  virtual ~ServicePresence() = default;
  // True once the service answered, false when it did not within `timeoutMs`.
  virtual QCoro::Task<bool> answers(int timeoutMs) = 0;
};

// The session bus: one of the keepers' names answers a ping.
class SessionBusPresence : public ServicePresence {
 public:
  // The secret service's name and the desktop wallets' that QtKeychain may use.
  static QStringList defaultNames();
  explicit SessionBusPresence(QString busAddress = {}, QStringList names = defaultNames());
  QCoro::Task<bool> answers(int timeoutMs) override;

 private:
  QString _busAddress;  // empty: the session bus
  QStringList _names;
};

// A secret service that must show within `timeoutMs` that it is there. One
// that is there is waited for as long as its answer takes; one that does not
// answer at all counts as out of reach after the time limit.
class PatientSecretService : public SecretService {
 public:
  PatientSecretService(std::shared_ptr<SecretService> inner, std::shared_ptr<ServicePresence> presence,
                       int timeoutMs = 5000);
  QCoro::Task<SecretRead> read(const QString& name) override;
  QCoro::Task<bool> write(const QString& name, const QByteArray& data) override;

 private:
  std::shared_ptr<SecretService> _inner;
  std::shared_ptr<ServicePresence> _presence;
  int _timeoutMs;
};

// A key file readable and writable by the user only, written atomically.
class KeyFile {
 public:
  static SecretRead read(const QString& path);
  static bool write(const QString& path, const QByteArray& data, QString* error);
};

enum class KeySource { None, SecretService, KeyFile };

class KeyStore {
 public:
  KeyStore(std::shared_ptr<SecretService> service, QString name, QString keyFilePath);

  // A key file, where one was made, wins: it is only made when the service did
  // not take the key, and it then holds the key the store was written with.
  QCoro::Task<SecretRead> read();
  // The service first; the key file when the service does not take it.
  // False when neither kept the key.
  QCoro::Task<bool> write(const QByteArray& key);

  KeySource lastSource() const { return _lastSource; }
  QString keyFilePath() const { return _keyFilePath; }
  // An empty file beside the key file: the key went to the secret service, so
  // a service that does not answer has it out of reach rather than lost.
  QString serviceMarkPath() const;

 private:
  void markService(bool inService) const;

  std::shared_ptr<SecretService> _service;
  QString _name;
  QString _keyFilePath;
  KeySource _lastSource = KeySource::None;
};

}  // namespace keystore
