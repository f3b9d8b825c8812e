#pragma once
// The store used normally: every entry name and value in the preferences file
// is encrypted with AES-256-CTR under a key kept outside the file (the system's
// secret service, or a user-only key file where none answers). A check entry
// holds the device id, so a file copied to another computer starts empty there.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "data_providers/local_storage.h"
#include "data_providers/store_cipher.h"
#include "keystore/key_store.h"

class EncryptedLocalStorage : public LocalStorage {
 public:
  static const QString kPrefix;
  static const QString kIvEntry;     // the name IV, 32 hexadecimal digits
  static const QString kCheckEntry;  // the device id, encrypted like a value
  static const QString kKeyEntry;    // earlier files only: the key itself, in Base64

  struct Options {
    QString filePath;                          // default: the preferences file
    std::shared_ptr<keystore::KeyStore> keys;  // default: the secret service, else a key file beside the store
    std::function<QString()> deviceId;         // default: the machine's id
  };

  EncryptedLocalStorage();
  explicit EncryptedLocalStorage(Options options);
  ~EncryptedLocalStorage() override;

  QCoro::Task<> init() override;
  std::optional<Json> get(const QString& key) override;
  void set(const QString& key, const Json& object) override;
  void remove(const QString& key) override;
  QCoro::Task<> reload() override;
  QCoro::Task<> flush() override;
  void waitForWrites() override;

  // The name an entry of `key` has in the file.
  QString entryName(const QString& key) const;
  // False when the key was out of reach at start: changes then last for this run only.
  bool persists() const { return !_storage->isDetached(); }

  static QString machineDeviceId();
  static std::shared_ptr<keystore::KeyStore> defaultKeyStore(const QString& storeFilePath);

 private:
  QString encryptValue(const QString& text) const;
  std::optional<QString> decryptValue(const QString& stored, const QByteArray* legacyIv = nullptr) const;
  std::optional<QByteArray> readNameIv() const;
  QCoro::Task<bool> migrateEarlierFile();
  QCoro::Task<> startFresh();
  void runInMemory(const QString& why);
  void writeCheck();

  std::function<QString()> _deviceInfoPlugin;
  std::shared_ptr<keystore::KeyStore> _keys;
  std::unique_ptr<PreferencesFile> _storage;
  std::unique_ptr<StoreCipher> _encrypter;
  QByteArray _iv;
  QString _deviceId;
};
