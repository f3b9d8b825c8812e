/*
 * Keeps JSON objects in a preferences file with encrypted entry names and values, the key being
 * held by the key store. init() has to finish first: it settles the cipher and the name IV that
 * get, set and remove then share. It leaves the file's own entries readable, a fresh empty store,
 * or a detached store whose changes last for this run. Names share one IV so that an entry can be
 * found again, while each value carries a random IV of its own.
 */
#include "data_providers/encrypted_local_storage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include "app/app_logs.h"
#include "base/bounded_json.h"

using keystore::SecretStatus;

const QString EncryptedLocalStorage::kPrefix = QStringLiteral("app.");
const QString EncryptedLocalStorage::kIvEntry = QStringLiteral("app.st");
const QString EncryptedLocalStorage::kCheckEntry = QStringLiteral("app.tt");
const QString EncryptedLocalStorage::kKeyEntry = QStringLiteral("app.ts");

namespace {
// The control entries begin with the same prefix as ordinary ones, so the migration needs this
// test to leave them out.
bool isControl(const QString& name) {
  return name == EncryptedLocalStorage::kIvEntry || name == EncryptedLocalStorage::kCheckEntry ||
         name == EncryptedLocalStorage::kKeyEntry;
}
// Decoding stops at the first bad character instead of skipping it, so damaged text gives nothing
// rather than other bytes. Empty text is valid and gives an empty array, which is why the key's
// size is tested separately.
std::optional<QByteArray> fromBase64(const QString& text) {
  auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return std::nullopt;
  return *r;
}
}  // namespace

QString EncryptedLocalStorage::machineDeviceId() { return QString::fromLatin1(QSysInfo::machineUniqueId()); }

std::shared_ptr<keystore::KeyStore> EncryptedLocalStorage::defaultKeyStore(const QString& storeFilePath) {
  // The service name is built from the application's names, so these have to be set before a store
  // with default options is constructed.
  const QString service = QCoreApplication::organizationName() + QStringLiteral(" ") + QCoreApplication::applicationName();
  auto keeper = std::make_shared<keystore::PatientSecretService>(std::make_shared<keystore::SystemSecretService>(service),
                                                                 std::make_shared<keystore::SessionBusPresence>());
  return std::make_shared<keystore::KeyStore>(std::move(keeper),
                                              QStringLiteral("localStorageKey"),
                                              QFileInfo(storeFilePath).absolutePath() + QStringLiteral("/store.key"));
}

EncryptedLocalStorage::EncryptedLocalStorage() : EncryptedLocalStorage(Options{}) {}

EncryptedLocalStorage::EncryptedLocalStorage(Options o) {
  // The path is settled first because the default key store puts its key file in the same
  // directory.
  if (o.filePath.isEmpty()) o.filePath = PreferencesFile::defaultPath();
  if (!o.keys) o.keys = defaultKeyStore(o.filePath);
  if (!o.deviceId) o.deviceId = &EncryptedLocalStorage::machineDeviceId;
  _deviceInfoPlugin = std::move(o.deviceId);
  _keys = std::move(o.keys);
  _storage = std::make_unique<PreferencesFile>(o.filePath);
  _storage->onWriteError = [this](const QString& op, const QString& error) { AppLogs::e(this, op, error); };
}

EncryptedLocalStorage::~EncryptedLocalStorage() = default;

// The same key text must always give the same name, or a stored entry could not be looked up;
// hence the fixed _iv. A changed _iv or cipher makes every existing name unreachable.
QString EncryptedLocalStorage::entryName(const QString& key) const {
  if (!_encrypter) throw std::logic_error("the store is used before init");
  return kPrefix + QString::fromLatin1(_encrypter->encrypt(key.toUtf8(), _iv).toBase64());
}

// The random IV is put in front of the ciphertext and both are encoded together, so decryptValue
// can split them again. Writing the same text twice therefore gives different stored values.
QString EncryptedLocalStorage::encryptValue(const QString& text) const {
  const QByteArray iv = StoreCipher::randomBytes(StoreCipher::kIvSize);
  return QString::fromLatin1((iv + _encrypter->encrypt(text.toUtf8(), iv)).toBase64());
}

// With legacyIv the whole decoded text is ciphertext under that IV, as in earlier files; without
// it the leading kIvSize bytes are the IV.
std::optional<QString> EncryptedLocalStorage::decryptValue(const QString& stored, const QByteArray* legacyIv) const {
  const auto raw = fromBase64(stored);
  if (!raw) return std::nullopt;
  std::optional<QByteArray> plain;
  if (legacyIv) {
    plain = _encrypter->decrypt(*raw, *legacyIv);
  } else {
    // With a 16-byte IV, 16 decoded bytes or fewer hold no ciphertext; 17 is the shortest value
    // accepted.
    if (raw->size() <= StoreCipher::kIvSize) return std::nullopt;
    plain = _encrypter->decrypt(raw->mid(StoreCipher::kIvSize), raw->left(StoreCipher::kIvSize));
  }
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

namespace {
bool isAsciiHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
}  // namespace

std::optional<QByteArray> EncryptedLocalStorage::readNameIv() const {
  const auto hex = _storage->text(kIvEntry);
  // Two digits make one byte, so a 16-byte IV needs exactly 32 digits.
  if (!hex || hex->size() != 2 * StoreCipher::kIvSize) return std::nullopt;
  // ASCII hexadecimal only: other digits would pass isDigit() and be skipped by
  // the decoder, giving another IV and orphaning every entry.
  for (QChar c : *hex)
    if (!isAsciiHexDigit(c.unicode())) return std::nullopt;
  return QByteArray::fromHex(hex->toLatin1());
}

void EncryptedLocalStorage::writeCheck() { _storage->setText(kCheckEntry, encryptValue(_deviceId)); }

// Detaching comes first, so nothing written under the throwaway key reaches the file. Names made
// with the new key and IV do not match the stored ones, so the run behaves as if the store were
// empty.
void EncryptedLocalStorage::runInMemory(const QString& why) {
  AppLogs::e(this, QStringLiteral("init: ") + why + QStringLiteral("; the stored file is left untouched and this run keeps its changes in memory only"));
  _storage->detach();
  _encrypter = std::make_unique<StoreCipher>(StoreCipher::randomBytes(StoreCipher::kKeySize));
  _iv = StoreCipher::randomBytes(StoreCipher::kIvSize);
}

QCoro::Task<> EncryptedLocalStorage::init() {
  AppLogs::d(this, QStringLiteral("init"));
  _deviceId = _deviceInfoPlugin ? _deviceInfoPlugin() : QString();
  // A machine that reports no id gets a fixed text instead, so the check entry still holds
  // something to compare.
  if (_deviceId.isEmpty()) _deviceId = kCheckEntry;
  _storage->load();  // a file that does not parse is the start-up probe's to repair

  // Migration runs before the key store is read, because it is what moves the key there. True
  // means the store is ready in memory and init must stop; false lets the usual checks go on,
  // whether or not anything was migrated.
  if (_storage->contains(kKeyEntry)) {
    const bool done = co_await migrateEarlierFile();
    if (done) co_return;
  }

  const keystore::SecretRead key = co_await _keys->read();
  const auto iv = readNameIv();
  const bool hasCheck = !_storage->text(kCheckEntry).value_or(QString()).isEmpty();

  // A key of the wrong size or a damaged name IV counts as no usable key and falls through to the
  // cases below.
  if (key.status == SecretStatus::Found && key.data.size() == StoreCipher::kKeySize && iv) {
    _encrypter = std::make_unique<StoreCipher>(key.data);
    _iv = *iv;
    if (!hasCheck) {
      // Deleting the check entry must not defeat the device binding: the
      // check fails, and the entries are kept aside rather than lost.
      const QString aside = _storage->setAside();
      AppLogs::e(this, QStringLiteral("init: no device check entry; the store starts empty and the file is kept as ") + aside);
      co_await startFresh();
      co_return;
    }
    const auto check = decryptValue(*_storage->text(kCheckEntry));
    if (check && *check == _deviceId) co_return;
    // The check entry is there and does not match: a file from another computer (or another key).
    AppLogs::w(this, QStringLiteral("init: the device check failed; the store starts empty"));
    co_await startFresh();
    co_return;
  }

  // Without a check entry there is nothing to protect, so an unreachable key store then leads to
  // startFresh instead.
  if (key.status == SecretStatus::Unavailable && hasCheck) {
    // The key may well exist where we cannot reach it now: never wipe for that.
    runInMemory(QStringLiteral("the store key is out of reach (") + key.error + QStringLiteral(")"));
    co_return;
  }

  if (hasCheck) {
    // Written with a key that is gone, or its name IV is damaged: unreadable with what we have, kept aside.
    const QString aside = _storage->setAside();
    AppLogs::e(this, QStringLiteral("init: the store cannot be read with the key at hand; the file is kept as ") + aside,
               key.error);
  }
  co_await startFresh();
}

QCoro::Task<> EncryptedLocalStorage::startFresh() {
  const QByteArray key = StoreCipher::randomBytes(StoreCipher::kKeySize);
  // The key is kept before any entry that needs it reaches the file.
  const bool kept = co_await _keys->write(key);
  if (!kept) {
    runInMemory(QStringLiteral("the store key could not be kept"));
    co_return;
  }
  // The cipher and name IV are set before the batch because writeCheck encrypts with them.
  _encrypter = std::make_unique<StoreCipher>(key);
  _iv = StoreCipher::randomBytes(StoreCipher::kIvSize);
  _storage->batch([&] {
    // Clearing has to come before the two control entries are written, or it would remove them as
    // well.
    _storage->clear();
    _storage->setText(kIvEntry, QString::fromLatin1(_iv.toHex()));
    writeCheck();
  });
}

// Re-encrypts the values of an earlier file, whose key lay in the file and whose values shared the
// name IV, and hands the key to the key store. Key and name IV stay the same, so the entry names
// remain valid and only the values change.
QCoro::Task<bool> EncryptedLocalStorage::migrateEarlierFile() {
  const auto key = fromBase64(_storage->text(kKeyEntry).value_or(QString()));
  const auto iv = readNameIv();
  if (!key || key->size() != StoreCipher::kKeySize || !iv) {
    AppLogs::e(this, QStringLiteral("init: the earlier key entry is unreadable; not migrated"));
    co_return false;
  }
  _encrypter = std::make_unique<StoreCipher>(*key);
  _iv = *iv;

  // Everything is worked out first and reaches the file in one write, after
  // the key is kept: an interrupted migration simply runs again.
  QList<QPair<QString, QString>> values;
  for (const QString& name : _storage->names()) {
    if (!name.startsWith(kPrefix) || isControl(name)) continue;
    const auto plain = decryptValue(_storage->text(name).value_or(QString()), &_iv);
    bool readable = plain.has_value();
    try {
      // Counter mode yields bytes for any key or IV, so a successful decryption proves little;
      // parsing as JSON tells real content from noise.
      if (readable) (void)vx::parseJson(plain->toUtf8(), vx::JsonLimits::storeEntry());
    } catch (const vx::JsonInputError&) {
      readable = false;
    }
    if (!readable) {
      AppLogs::w(this, QStringLiteral("init: an earlier entry does not decrypt; left as it is"));
      continue;
    }
    values.append({name, encryptValue(*plain)});
  }
  std::optional<QString> check;
  const QString storedCheck = _storage->text(kCheckEntry).value_or(QString());
  // The check is rewritten only if it fails in the present form but matches this device in the
  // earlier one. A check from another device matches in neither, stays as it is, and makes the
  // device check in init fail.
  if (decryptValue(storedCheck) != std::optional<QString>(_deviceId) && decryptValue(storedCheck, &_iv) == std::optional<QString>(_deviceId))
    check = encryptValue(_deviceId);

  const bool kept = co_await _keys->write(*key);
  // Detached before the batch, the file keeps its key entry and old values, so the next start can
  // try the migration again.
  if (!kept) _storage->detach();
  _storage->batch([&] {
    for (const auto& [name, value] : values) _storage->setText(name, value);
    if (check) _storage->setText(kCheckEntry, *check);
    _storage->remove(kKeyEntry);
  });
  if (!kept) {
    AppLogs::e(this, QStringLiteral("init: the earlier key could not be kept; the file stays as it was and this run keeps its changes in memory only"));
    // The cipher and name IV set above already fit the converted entries, so init needs no further
    // step.
    co_return true;
  }
  AppLogs::i(this, QStringLiteral("init: an earlier store file was migrated"));
  co_return false;  // the usual checks follow with the key now kept
}

// A missing entry gives nothing silently. An entry that does not decrypt, parse or hold an object
// gives nothing too, but is logged, as is a call before init, where entryName throws.
std::optional<Json> EncryptedLocalStorage::get(const QString& key) {
  AppLogs::d(this, QStringLiteral("get: ") + key);
  try {
    const auto stored = _storage->text(entryName(key));
    if (!stored) return std::nullopt;
    const auto plain = decryptValue(*stored);
    if (!plain) throw std::runtime_error("the value does not decrypt");
    Json value = vx::parseJson(plain->toUtf8(), vx::JsonLimits::storeEntry());
    if (!value.is_object()) throw JsonReadError(std::string("the value is ") + value.type_name() + ", not an object");
    return value;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("get"));
    return std::nullopt;
  }
}

// Failures are logged and not passed on, so a caller does not learn from this call that the value
// was not stored.
void EncryptedLocalStorage::set(const QString& key, const Json& object) {
  AppLogs::d(this, QStringLiteral("set: ") + key);
  try {
    _storage->setText(entryName(key), encryptValue(QString::fromStdString(object.dump())));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("set"));
  }
}

void EncryptedLocalStorage::remove(const QString& key) {
  AppLogs::d(this, QStringLiteral("remove: ") + key);
  try {
    _storage->remove(entryName(key));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("remove"));
  }
}

QCoro::Task<> EncryptedLocalStorage::reload() {
  AppLogs::d(this, QStringLiteral("reload"));
  try {
    // A detached store is not loaded again, since its changes exist only in memory. The cipher and
    // name IV stay as init left them.
    if (persists()) _storage->load();
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("reload"));
  }
  co_return;
}

QCoro::Task<> EncryptedLocalStorage::flush() { co_await _storage->flush(); }

void EncryptedLocalStorage::waitForWrites() { _storage->waitForWrites(); }
