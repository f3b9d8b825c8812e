#include "app/notification_taskbar.h"

LinuxNotificationTaskbar::LinuxNotificationTaskbar(QDBusConnection bus)
    : _entry(QString::fromLatin1(kDesktopFileId), bus) {}

void LinuxNotificationTaskbar::setOverlayIcon(int count, const QString&) {
  // The launcher draws the number itself; 0 shows an empty badge (the dot).
  _entry.setCount(count);
}

void LinuxNotificationTaskbar::clearOverlayIcon() { _entry.clear(); }

std::unique_ptr<NotificationTaskbar> createPlatformNotificationTaskbar() {
  return std::make_unique<LinuxNotificationTaskbar>();
}
