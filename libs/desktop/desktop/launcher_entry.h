#pragma once
// The count badge on the application's launcher icon, published as the
// com.canonical.Unity.LauncherEntry "Update" signal on the session bus; docks
// and task managers that follow the signal draw the number over the icon.
#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

namespace desktop {

class LauncherEntry {
 public:
  static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
  static constexpr const char* kPath = "/com/zavotel/voxline/LauncherEntry";

  // desktopFileId: the name of the application's .desktop file ("voxline.desktop").
  explicit LauncherEntry(const QString& desktopFileId, QDBusConnection bus = QDBusConnection::sessionBus());

  QString appUri() const { return _appUri; }
  // Shows `count` on the icon. Answers false when the signal could not be sent.
  bool setCount(qint64 count);
  // Removes the badge.
  bool clear();

 private:
  bool update(const QVariantMap& properties);

  QString _appUri;
  QDBusConnection _bus;
};

}  // namespace desktop
