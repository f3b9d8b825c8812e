#pragma once
// The key-value store of JSON objects that keeps the settings, the user and the
// application information between runs. get answers from memory; set and
// remove change memory at once and reach the file in the background. None of
// get, set, remove and reload throws: failures are logged.
#include <QString>
#include <QCoroTask>

#include <optional>

#include "data_providers/preferences_file.h"
#include "models/json_fields.h"

class LocalStorage {
 public:
  virtual ~LocalStorage() = default;

  // Prepares the store; awaited once before any other use. Throws
  // LocalStorageFormatError when the file does not parse.
  virtual QCoro::Task<> init() = 0;
  // The stored object, or nothing when there is none or it does not read as an object.
  virtual std::optional<Json> get(const QString& key) = 0;
  virtual void set(const QString& key, const Json& object) = 0;
  virtual void remove(const QString& key) = 0;
  // Re-reads the file into memory.
  virtual QCoro::Task<> reload() = 0;

  // Waits until every change so far has reached the file.
  virtual QCoro::Task<> flush() = 0;
  // The same, blocking: for the end of the process.
  virtual void waitForWrites() = 0;
};
