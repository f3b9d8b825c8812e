/*
 * Keeps JSON objects as text entries in one preferences file, each under the key with kPrefix in
 * front. init() loads the file before the first get(); after that reads come from memory, while
 * set() and remove() leave the file write to the storage's background writer. Failures of single
 * operations are logged and not passed on, so callers see a missing entry or nothing at all.
 */
#include "data_providers/preferences_local_storage.h"

#include "app/app_logs.h"
#include "base/bounded_json.h"

const QString PreferencesLocalStorage::kPrefix = QStringLiteral("app.");

PreferencesLocalStorage::PreferencesLocalStorage(QString filePath)
    : _storage(std::make_unique<PreferencesFile>(std::move(filePath))) {
  _storage->onWriteError = [this](const QString& op, const QString& error) { AppLogs::e(this, op, error); };
}

QCoro::Task<> PreferencesLocalStorage::init() {
  AppLogs::d(this, QStringLiteral("init"));
  // An unreadable file makes load() throw, and the exception reaches whoever awaits init(), unlike
  // in reload(), which logs it and goes on.
  _storage->load();
  co_return;
}

std::optional<Json> PreferencesLocalStorage::get(const QString& key) {
  AppLogs::d(this, QStringLiteral("get: ") + key);
  try {
    const auto text = _storage->text(kPrefix + key);
    if (!text) return std::nullopt;
    Json value = vx::parseJson(text->toUtf8(), vx::JsonLimits::storeEntry());
    // Text that parses but is, say, an array or a number takes the same path as broken JSON:
    // logged, then answered as a missing entry.
    if (!value.is_object()) throw JsonReadError(std::string("the value is ") + value.type_name() + ", not an object");
    return value;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("get"));
    return std::nullopt;
  }
}

void PreferencesLocalStorage::set(const QString& key, const Json& object) {
  AppLogs::d(this, QStringLiteral("set: ") + key);
  try {
    // dump() throws on strings that are not valid UTF-8 and setText() on oversized values; both
    // end in the log only.
    _storage->setText(kPrefix + key, QString::fromStdString(object.dump()));
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("set"));
  }
}

void PreferencesLocalStorage::remove(const QString& key) {
  AppLogs::d(this, QStringLiteral("remove: ") + key);
  try {
    _storage->remove(kPrefix + key);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("remove"));
  }
}

QCoro::Task<> PreferencesLocalStorage::reload() {
  AppLogs::d(this, QStringLiteral("reload"));
  try {
    _storage->load();
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("reload"));
  }
  co_return;
}

QCoro::Task<> PreferencesLocalStorage::flush() { co_await _storage->flush(); }

void PreferencesLocalStorage::waitForWrites() { _storage->waitForWrites(); }
