#pragma once
// Base of the data providers over the one local store of the run.
#include <memory>

#include "data_providers/local_storage.h"

class StoreDataProvider {
 public:
  explicit StoreDataProvider(std::shared_ptr<LocalStorage> storage) : _storage(std::move(storage)) {}
  virtual ~StoreDataProvider() = default;
  LocalStorage& storage() const { return *_storage; }

 protected:
  std::shared_ptr<LocalStorage> _storage;
};
