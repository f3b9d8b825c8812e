#include "data_providers/user_data_provider.h"

#include "app/app_logs.h"

const QString UserDataProvider::kKey = QStringLiteral("_user");

std::optional<User> UserDataProvider::getUser() const {
  return readRecord<User>(kKey, "getUser");
}

// The record holds the user's passwords: only the operation is logged.
void UserDataProvider::setUser(const User& user) {
  AppLogs::d(this, QStringLiteral("setUser"));
  _storage->set(kKey, user.toJson());
}

void UserDataProvider::clear() {
  AppLogs::d(this, QStringLiteral("clear"));
  _storage->remove(kKey);
}
