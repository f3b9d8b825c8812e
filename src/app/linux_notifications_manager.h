#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus.
#include <memory>

#include "app/notifications_manager.h"
#include "desktop/notification_service.h"

class LinuxNotificationsManager : public NotificationsManager {
 public:
  // The desktop entry that names the client to the notification service.
  static constexpr const char* kDesktopEntry = "voxline";

  LinuxNotificationsManager() = default;
  explicit LinuxNotificationsManager(QDBusConnection bus) : _bus(bus), _ownBus(true) {}

  bool isPlatformCompliant() override { return true; }
  QCoro::Task<int> send(QString title, QString body, bool playSound = true) override;
  QCoro::Task<> dispose() override;

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  QDBusConnection _bus{QString()};
  bool _ownBus = false;
  std::unique_ptr<desktop::NotificationService> _service;
};
