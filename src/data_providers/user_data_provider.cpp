#include "data_providers/user_data_provider.h"

#include "app/app_logs.h"

const QString UserDataProvider::kKey = QStringLiteral("_user");

std::optional<User> UserDataProvider::getUser() const {
  AppLogs::d(this, QStringLiteral("getUser"));
  try {
    const auto json = _storage->get(kKey);
    if (!json) return std::nullopt;
    return User::fromJson(*json);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getUser"));
    return std::nullopt;
  }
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
