// The real client's window on a virtual X server: our logo as the window's
// icon, as the window system shows it, and a first frame that shows the
// window's background before the shell (and, with a stored user, the main
// page) is built, instead of a black window meanwhile.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "local_service.h"
#include "models/account.h"
#include "models/user.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

class ClientWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs under xvfb-run";
    QDir().mkpath(home.path() + u"/run"_s);
    QFile::setPermissions(home.path() + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(home.path() + u"/debug.env"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The plain store, so that the test can put a signed-in user into it.
    f.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
  }
  void TearDown() override {
    if (client.state() != QProcess::NotRunning) {
      client.terminate();
      if (!client.waitForFinished(10000)) client.kill();
      client.waitForFinished();
    }
  }
  void start(const QString& exitAfterFirstFrame = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DOCUMENTS_DIR"_s, home.path() + u"/Documents"_s);
    env.insert(u"XDG_DATA_HOME"_s, home.path() + u"/.local/share"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/.config"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path() + u"/run"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"VOXLINE_DEBUG_ENV"_s, home.path() + u"/debug.env"_s);
    if (!configFile.isEmpty()) env.insert(u"VOXLINE_CONFIG"_s, configFile);
    env.remove(u"VOXLINE_EXIT_AFTER_FIRST_FRAME"_s);
    if (!exitAfterFirstFrame.isEmpty()) env.insert(u"VOXLINE_EXIT_AFTER_FIRST_FRAME"_s, exitAfterFirstFrame);
    client.setProcessEnvironment(env);
    client.start(testing_support::binaryDir() + u"/bin/voxline-client"_s, {});
    ASSERT_TRUE(client.waitForStarted());
  }
  // The client's window (its class names it, not only its title), or the empty text while there is none.
  static QString windowId() {
    QProcess tree;
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    if (!tree.waitForFinished(5000)) return {};
    const QRegularExpression line(uR"re(^\s*(0x[0-9a-f]+) "Zavotel Voxline": \("voxline-client")re"_s,
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(tree.readAllStandardOutput())).captured(1);
  }
  // The window's icons as the window system holds them: w, h, w*h ARGB values, and so on.
  static QList<quint32> windowIcons(const QString& id) {
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, id, u"-notype"_s, u"-f"_s, u"_NET_WM_ICON"_s, u"32c"_s, u"_NET_WM_ICON"_s});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return {};
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    if (!out.contains(u'=')) return {};
    QList<quint32> values;
    for (const QString& v : out.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) values << v.trimmed().toUInt();
    return values;
  }

  QTemporaryDir home;
  QProcess client;
  QString configFile;
};

TEST_F(ClientWindow, TheWindowShowsOurLogoAsItsIcon) {
  start();
  QString id;
  ASSERT_TRUE(waitUntil([&] { return !(id = windowId()).isEmpty(); }, 30000)) << "no window";
  QList<quint32> icons;
  ASSERT_TRUE(waitUntil([&] { return !(icons = windowIcons(id)).isEmpty(); }, 10000))
      << "the window shows no icon of its own";
  // Every size the window system got is our logo: a green disc with a white trace, clear in the corners.
  int sizes = 0;
  for (qsizetype at = 0; at + 2 <= icons.size(); ++sizes) {
    const int w = int(icons[at]);
    const int h = int(icons[at + 1]);
    SCOPED_TRACE(w);
    ASSERT_GE(w, 16);
    ASSERT_EQ(w, h);
    ASSERT_LE(at + 2 + w * h, icons.size());
    int green = 0;
    int white = 0;
    for (int i = 0; i < w * h; ++i) {
      const QColor c = QColor::fromRgba(icons[at + 2 + i]);
      if (c.alpha() < 200) continue;
      if (qAbs(c.red() - 0x4B) < 24 && qAbs(c.green() - 0xAE) < 24 && qAbs(c.blue() - 0x50) < 24) ++green;
      if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++white;
    }
    EXPECT_GT(green, w * h / 3) << "mostly our green";
    EXPECT_GT(white, w * h / 50) << "with the white trace";
    EXPECT_EQ(QColor::fromRgba(icons[at + 2]).alpha(), 0) << "a round logo leaves the corner clear";
    at += 2 + w * h;
  }
  EXPECT_GE(sizes, 1);
}

TEST_F(ClientWindow, TheFirstFrameShowsTheBackgroundBeforeTheShellAlsoForAStoredUser) {
  // Without a stored user: the splash follows the background.
  start(u"1"_s);
  ASSERT_TRUE(client.waitForFinished(60000));
  QString out = QString::fromUtf8(client.readAllStandardOutput());
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains(u"first-frame-shell 0 colour #ffffff"_s)) << out.toStdString();
  EXPECT_TRUE(out.contains(u"first-frame-ms"_s)) << out.toStdString();

  // A signed-in user: the main page takes longest to build; the first frame is still the background.
  testing_support::LocalService service;
  configFile = service.configFile();
  {
    auto store = std::make_shared<PreferencesLocalStorage>(home.path() + u"/.local/share/Zavotel/Voxline/preferences.json"_s);
    testing_support::run(store->init());
    const char* account = R"({"id": 1001, "kongAuthKey": "local-kong-1001", "employeeFio": "Olena Demo",
      "lumoId": null, "extensionNumber": "101", "staffId": 7001, "userId": 501, "server": "local",
      "registrationServer": "127.0.0.1", "host": "alpha.voxline.local", "departments": [], "sipForZvx": ["101"],
      "apiToken": null, "userSocialNetworkId": null})";
    UserDataProvider(store).setUser(User::fromAccount(Account::fromJson(nlohmann::ordered_json::parse(account)),
                                                      AppStatus::online, "olena.demo", "olena-demo-pw", "demo-101-pw",
                                                      "101", std::nullopt, std::nullopt, LoginType::credentials));
    SettingsDataProvider(store).setDefaultSettings();
    store->waitForWrites();
  }
  start(u"/core"_s);
  ASSERT_TRUE(client.waitForFinished(60000));
  out = QString::fromUtf8(client.readAllStandardOutput());
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains(u"first-frame-shell 0 colour #ffffff"_s)) << out.toStdString();
  EXPECT_TRUE(out.contains(u"first-frame-ms"_s)) << "the main page was shown after it: " << out.toStdString();
}

}  // namespace
