#pragma once
// The file chooser: the desktop's own, through its portal, wherever a desktop
// session can start one; Qt's own dialog only where none is there (a bare X
// server, a session without the portal). Qt picks the dialog by its platform
// theme, which is read once, when the application object is made.
#include <QProcessEnvironment>
#include <QString>

namespace desktop {

struct FileChooserSystem {
  bool portalThemeInstalled = false;  // Qt's platform theme of the desktop portal
  bool portalServiceInstalled = false;  // the portal service the session bus starts
};

// The platform theme to ask Qt for: "xdgdesktopportal" in a desktop session
// (a desktop and a session bus) with both parts installed, when the user has
// chosen no theme of their own; empty to leave Qt's choice alone.
QString fileChooserTheme(const QProcessEnvironment& env, const FileChooserSystem& system);

// What this machine has installed.
FileChooserSystem installedFileChooser();

// Sets the theme for this process: call before the application object exists.
void useDesktopFileChooser();

}  // namespace desktop
