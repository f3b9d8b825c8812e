// Which file chooser the client asks Qt for: the desktop's own through its
// portal in a desktop session that has one, Qt's own dialog everywhere else.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "desktop/file_chooser.h"

namespace {

// Builds small environments by hand and checks which platform theme name fileChooserTheme()
// derives from them and from what the system offers. Both are passed in as values, so the session
// the tests run in has no influence on the result.
QProcessEnvironment env(std::initializer_list<std::pair<const char*, const char*>> vars) {
  QProcessEnvironment e;
  for (const auto& [name, value] : vars) e.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  return e;
}

}  // namespace

TEST(FileChooser, TheDesktopsOwnWhereASessionHasItsPortal) {
  const desktop::FileChooserSystem both{true, true};
  const desktop::FileChooserSystem noTheme{false, true};
  const desktop::FileChooserSystem noPortal{true, false};
  const auto session = env({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}});
  // The first case meets all the conditions and gets the portal theme. Each later one breaks a
  // single condition, or sets QT_QPA_PLATFORMTHEME, and expects an empty name, so a failure points
  // at one rule.
  struct Case {
    const char* what;
    QProcessEnvironment env;
    desktop::FileChooserSystem system;
    QString theme;
  } cases[] = {
      {"a desktop session with the portal", session, both, "xdgdesktopportal"},
      {"the portal's Qt theme missing", session, noTheme, ""},
      {"no portal service to start", session, noPortal, ""},
      {"a bare X server (no desktop)", env({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/bus"}}), both, ""},
      {"no session bus", env({{"XDG_CURRENT_DESKTOP", "KDE"}}), both, ""},
      {"the user's own theme", env({{"XDG_CURRENT_DESKTOP", "KDE"}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/b"},
                                    {"QT_QPA_PLATFORMTHEME", "kde"}}), both, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop::fileChooserTheme(c.env, c.system), c.theme) << c.what;
}
