#pragma once
// Runtime permissions: nothing to ask on the desktop; the facade answers none, logged.
#include <QVariantMap>

#include <optional>

#include "app/app.h"

class PermissionsManager : public App {
 public:
  // The permissions record, none where the platform has no such thing.
  virtual std::optional<QVariantMap> request() = 0;
  virtual std::optional<QVariantMap> requestForDebug() = 0;
};

class UnsupportedPermissionsManager : public PermissionsManager {
 public:
  std::optional<QVariantMap> request() override;
  std::optional<QVariantMap> requestForDebug() override;

 protected:
  QCoro::Task<bool> initialization() override { co_return false; }
};

PermissionsManager& AppPermissionsManager();
inline PermissionsManager& appPermissionsManager() { return AppPermissionsManager(); }
