#pragma once
// The entry "_user": the signed-in user.
#include <optional>

#include "data_providers/store_data_provider.h"
#include "models/user.h"

class UserDataProvider : public StoreDataProvider {
 public:
  static const QString kKey;
  using StoreDataProvider::StoreDataProvider;

  // Nothing when the entry is missing or does not read (logged as "getUser").
  std::optional<User> getUser() const;
  void setUser(const User& user);
  void clear();
};
