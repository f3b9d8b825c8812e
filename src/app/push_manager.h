#pragma once
// Push messages: there are none on the desktop; the facade answers so, logged.
#include <QString>

#include <memory>
#include <optional>

#include "app/app.h"

class PushManager : public App {
 public:
  virtual std::optional<QString> getPushToken() = 0;
};

class UnsupportedPushManager : public PushManager {
 public:
  bool isPlatformCompliant() override;
  std::optional<QString> getPushToken() override;

 protected:
  QCoro::Task<bool> initialization() override { co_return false; }
};

// The process-wide instance for this platform.
PushManager& AppPushManager();
inline PushManager& appPushManager() { return AppPushManager(); }
