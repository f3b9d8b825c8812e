/*
 * Chooses Qt's platform theme before Qt reads it: installedFileChooser() probes the disk,
 * fileChooserTheme() decides from those facts and the environment passed in, and
 * useDesktopFileChooser() writes the result into this process's environment.
 */
#include "desktop/file_chooser.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace desktop {

QString fileChooserTheme(const QProcessEnvironment& env, const FileChooserSystem& system) {
  // A theme the user set (a desktop's own, or one for a test) stays.
  if (!env.value(QStringLiteral("QT_QPA_PLATFORMTHEME")).isEmpty()) return {};
  // Both variables are needed: XDG_CURRENT_DESKTOP=GNOME with no bus address gives false, and Qt's
  // choice stays.
  const bool desktopSession = !env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).isEmpty() &&
                              !env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty();
  if (!desktopSession || !system.portalThemeInstalled || !system.portalServiceInstalled) return {};
  return QStringLiteral("xdgdesktopportal");
}

FileChooserSystem installedFileChooser() {
  FileChooserSystem s;
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  s.portalThemeInstalled = QFileInfo::exists(plugins + QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
  // The service file the session bus starts the portal from.
  const QString service = QStringLiteral("dbus-1/services/org.freedesktop.portal.Desktop.service");
  // locate() searches the user's data folder and then the system ones; an empty path means none
  // has the file.
  s.portalServiceInstalled = !QStandardPaths::locate(QStandardPaths::GenericDataLocation, service).isEmpty();
  return s;
}

void useDesktopFileChooser() {
  const QString theme = fileChooserTheme(QProcessEnvironment::systemEnvironment(), installedFileChooser());
  if (!theme.isEmpty()) qputenv("QT_QPA_PLATFORMTHEME", theme.toUtf8());
}

}  // namespace desktop
