#pragma once
// The platform's taskbar badge: an overlay picture over the taskbar button
// where the platform draws one, a count on the launcher icon on Linux.
#include <QString>

#include <memory>

#include "desktop/launcher_entry.h"

class NotificationTaskbar {
 public:
  virtual ~NotificationTaskbar() = default;
  // count: the unanswered count (0 for the dot); iconPath: the counter picture
  // ("assets/images/counter/<n>.ico") for platforms that draw overlay icons.
  virtual void setOverlayIcon(int count, const QString& iconPath) = 0;
  virtual void clearOverlayIcon() = 0;
};

class LinuxNotificationTaskbar : public NotificationTaskbar {
 public:
  static constexpr const char* kDesktopFileId = "voxline.desktop";

  explicit LinuxNotificationTaskbar(QDBusConnection bus = QDBusConnection::sessionBus());
  void setOverlayIcon(int count, const QString& iconPath) override;
  void clearOverlayIcon() override;

 private:
  desktop::LauncherEntry _entry;
};

std::unique_ptr<NotificationTaskbar> createPlatformNotificationTaskbar();
