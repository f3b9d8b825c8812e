#pragma once
// Base of the data providers over the one local store of the run.
#include <memory>
#include <optional>

#include "app/app_logs.h"
#include "data_providers/local_storage.h"

class StoreDataProvider {
 public:
  explicit StoreDataProvider(std::shared_ptr<LocalStorage> storage) : _storage(std::move(storage)) {}
  virtual ~StoreDataProvider() = default;
  LocalStorage& storage() const { return *_storage; }

 protected:
  // The record of `key` read with T::fromJson; nothing when the entry is
  // missing or does not read (the failure logged under `op`).
  template <class T>
  std::optional<T> readRecord(const QString& key, const char* op) const {
    AppLogs::d(this, QString::fromLatin1(op));
    try {
      const auto json = _storage->get(key);
      if (!json) return std::nullopt;
      return T::fromJson(*json);
    } catch (...) {
      AppLogs::eCurrent(this, QString::fromLatin1(op));
      return std::nullopt;
    }
  }

  std::shared_ptr<LocalStorage> _storage;
};
