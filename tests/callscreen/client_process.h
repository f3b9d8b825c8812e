#pragma once
// A real voxline-client process that a test drives from outside: its own
// data folders, a plain store holding a signed-in demo user, its own headless
// sound server (microphone: a tone of its own; speaker: a null sink), and the
// test-automation socket through which the test clicks and reads its window.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "../webrtc/media_agent.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/settings_data_provider.h"
#include "data_providers/user_data_provider.h"
#include "headless_pulse.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "models/account.h"
#include "models/settings/settings.h"
#include "models/user.h"
#include "test_support.h"
#include "ui_checks.h"

namespace testing_support {

struct DemoUser {
  QString login;
  QString password;
  QString sip;
  double toneHz;  // what its microphone sends
  QString lumoId;  // which of its accounts of the demo project (its messenger id); empty: the first
};

// The demo project's account as the sign-in fixture gives it.
inline Account demoAccount(int id, const QString& sipServer, const QString& lumoId = {}) {
  QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no sign-in fixture");
  const auto fixture = nlohmann::ordered_json::parse(f.readAll().toStdString());
  for (auto a : fixture["accounts"]) {
    if (a["id"] != id) continue;
    if (!lumoId.isEmpty() && (!a.contains("lumoId") || a["lumoId"] != lumoId.toStdString())) continue;
    a["registrationServer"] = sipServer.toStdString();
    return Account::fromJson(a);
  }
  throw std::runtime_error("no such demo account");
}

class ClientProcess {
 public:
  // logFolder: the folder under the build folder that keeps its console log.
  ClientProcess(const DemoUser& user, const QString& sipServer, const QString& configFile, const QString& logFolder)
      : user(user),
        // The microphone: a sine played into a sink of its own, whose monitor is the
        // source. The server's sine source hands out 2 s blocks whatever latency is
        // asked for, and a far end's jitter buffer drops part of such a burst (a DTMF key with it).
        pulse({QStringLiteral("module-null-sink sink_name=speaker rate=48000"),
               QStringLiteral("module-null-sink sink_name=tone rate=48000"),
               QStringLiteral("module-sine sink=tone frequency=%1").arg(user.toneHz),
               QStringLiteral("module-remap-source source_name=mic master=tone.monitor")}) {
    const QString h = _home.path();
    for (const char* d : {"/run", "/Documents", "/.local/share", "/.config"}) QDir().mkpath(h + QLatin1String(d));
    QFile::setPermissions(h + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile debug(h + QStringLiteral("/debug.env"));
    if (!debug.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write debug.env");
    // The plain store, so that the test can put the signed-in user into it.
    debug.write("ZVX_DEBUG=true\nLOCAL_STORAGE_ENCRYPTION=false\n");
    debug.close();
    {
      auto store = std::make_shared<PreferencesLocalStorage>(h + QStringLiteral("/.local/share/Zavotel/Voxline/preferences.json"));
      testing_support::run(store->init());
      UserDataProvider(store).setUser(User::fromAccount(demoAccount(1001, sipServer, user.lumoId), AppStatus::online, user.login, user.password,
                                                        demoPassword(user.sip), user.sip, std::nullopt, std::nullopt,
                                                        LoginType::credentials));
      Settings s = Settings::defaultState();
      s.debugSettings.registrationServer = sipServer;
      SettingsDataProvider(store).setSettings(s);
      store->waitForWrites();
    }
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speaker")});

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), h);
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), h + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/run"));
    // On the test's display; without one (a benchmark run by hand) off screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    env.insert(QStringLiteral("VOXLINE_DEBUG_ENV"), h + QStringLiteral("/debug.env"));
    env.insert(QStringLiteral("VOXLINE_CONFIG"), configFile);
    env.insert(QStringLiteral("PULSE_SERVER"), pulse.server());
    env.insert(QStringLiteral("VOXLINE_TEST_AUTOMATION"), socketPath());
    env.remove(QStringLiteral("VOXLINE_EXIT_AFTER_FIRST_FRAME"));
    _process.setProcessEnvironment(env);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    // The whole console log is kept beside the screenshots; the last of it is printed on a failure.
    const QString logDir = testing_support::binaryDir() + u'/' + logFolder;
    QDir().mkpath(logDir);
    _log.setFileName(logDir + u'/' + user.login + QStringLiteral(".log"));
    _log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QObject::connect(&_process, &QProcess::readyRead, [this] { takeOutput(); });
    testing_support::endWithThisProcess(_process);
    _process.start(testing_support::binaryDir() + QStringLiteral("/bin/voxline-client"), {});
    _process.waitForStarted(10000);
  }
  ~ClientProcess() {
    if (_process.state() != QProcess::NotRunning) {
      _process.terminate();  // our own child, by its PID
      if (!_process.waitForFinished(10000)) _process.kill();
      _process.waitForFinished(3000);
    }
  }

  bool isRunning() const { return _process.state() == QProcess::Running; }
  qint64 pid() const { return _process.processId(); }
  QString socketPath() const { return _home.path() + QStringLiteral("/automation.sock"); }
  QString homePath() const { return _home.path(); }
  QString output() const { return QString::fromUtf8(_output.right(6000)); }

  // One request through the automation socket; an empty object when the client does not answer.
  QJsonObject ask(const QJsonObject& request) {
    if (_socket.state() != QLocalSocket::ConnectedState) {
      _socket.abort();
      _socket.connectToServer(socketPath());
      if (!_socket.waitForConnected(1000)) return {};
    }
    _socket.readAll();  // a late answer to an earlier request
    _socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    _socket.flush();
    QElapsedTimer t;
    t.start();
    while (!_socket.canReadLine()) {
      if (t.elapsed() > 5000 || _socket.state() != QLocalSocket::ConnectedState) return {};
      _socket.waitForReadyRead(20);
      // Its console keeps flowing meanwhile: a full pipe would stop the client's UI thread in its log.
      if (_process.waitForReadyRead(0)) takeOutput();
    }
    return QJsonDocument::fromJson(_socket.readLine()).object();
  }
  bool shown(const QString& name) { return ask({{"op", "read"}, {"name", name}}).value("shown").toBool(); }
  QString text(const QString& name) { return ask({{"op", "read"}, {"name", name}}).value("value").toString(); }
  // Every shown text of the window.
  QStringList texts() {
    QStringList out;
    for (const QJsonValue& v : ask({{"op", "texts"}}).value("texts").toArray()) out << v.toString();
    return out;
  }
  QString shownNames() {
    QStringList out;
    for (const QJsonValue& v : ask({{"op", "names"}}).value("names").toArray()) out << v.toString();
    return out.join(u' ');
  }
  // A screenshot of the window beside the other tests' ones.
  void grab(const QString& name) { ask({{"op", "grab"}, {"path", testing_support::screenshotPath(name)}}); }
  QString route() { return ask({{"op", "route"}}).value("route").toString(); }
  // Clicks the item once it shows.
  bool click(const QString& name, int timeoutMs = 10000) {
    if (!waitUntil([&] { return shown(name); }, timeoutMs)) return false;
    return ask({{"op", "click"}, {"name", name}}).value("ok").toBool();
  }
  DemoUser user;

 private:
  void takeOutput() {
    const QByteArray chunk = _process.readAll();
    if (chunk.isEmpty()) return;
    _log.write(chunk);
    _log.flush();
    _output = (_output + chunk).right(200000);
  }

  QTemporaryDir _home{QStringLiteral("/tmp/vx-cl-XXXXXX")};  // short: the socket path must fit a sockaddr_un

 public:
  testing_support::HeadlessPulse pulse;

 private:
  QFile _log;
  QProcess _process;
  QByteArray _output;
  QLocalSocket _socket;
};


// Signed in and connected: the main page with the avatar's status ring.
inline ::testing::AssertionResult onMainPage(ClientProcess& c, int timeoutMs = 90000) {
  if (waitUntil([&] { return c.route() == "/core" && c.shown("avatarRing"); }, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << c.user.login.toStdString() << " at " << c.route().toStdString() << " showing "
                                       << c.shownNames().toStdString();
}

// What client processes sign in to: the registrar and the local service on one local CA.
struct ClientStage {
  std::unique_ptr<KamailioFixture> kamailio;
  std::unique_ptr<LocalService> service;

  ::testing::AssertionResult start() {
    if (qEnvironmentVariable("DISPLAY").isEmpty()) return ::testing::AssertionFailure() << "runs under xvfb-run";
    kamailio = std::make_unique<KamailioFixture>(demoUsersFile());
    if (!kamailio->start()) return ::testing::AssertionFailure() << kamailio->lastError().toStdString();
    LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();
    service = std::make_unique<LocalService>(o);
    return ::testing::AssertionSuccess();
  }
  std::unique_ptr<ClientProcess> client(const DemoUser& user, const QString& logFolder) const {
    return std::make_unique<ClientProcess>(user, kamailio->address(), service->configFile(), logFolder);
  }
  void stop() {
    service.reset();
    kamailio.reset();
  }
};

// How long a client's UI thread may take to answer the automation socket: the
// figure it must keep in the optimised build; under the sanitizers (several
// times slower) only a stall is caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr qint64 kUiAnswerMs = 2000;
#else
inline constexpr qint64 kUiAnswerMs = 100;
#endif

// Asks a client's UI thread from a thread of its own, every 20 ms while it
// runs, over a connection of its own: the longest wait for an answer. It
// sees a stall wherever the test's own thread is (in a control request too).
class AnswerProbe {
 public:
  explicit AnswerProbe(const ClientProcess& client) : _path(client.socketPath()) {}
  ~AnswerProbe() { stop(); }
  void start() {
    stop();
    _stop = false;
    _worst = 0;
    _worstAt = 0;
    _times.clear();
    _answers = 0;
    _unanswered = 0;
    _thread = std::thread([this] { run(); });
  }
  void stop() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
  }
  qint64 worstMs() const { return _worst; }
  // When the worst answer was asked, in milliseconds after start().
  qint64 worstAtMs() const { return _worstAt; }
  // The worst answer to a request asked `fromMs` or later after start() (read once stopped).
  qint64 worstFromMs(qint64 fromMs) const {
    qint64 worst = 0;
    for (const auto& [at, ms] : _times)
      if (at >= fromMs) worst = std::max(worst, ms);
    return worst;
  }
  int answers() const { return _answers; }
  int unanswered() const { return _unanswered; }

 private:
  void run() {
    QLocalSocket s;
    s.connectToServer(_path);
    if (!s.waitForConnected(2000)) {
      ++_unanswered;
      return;
    }
    QElapsedTimer since;
    since.start();
    while (!_stop) {
      QElapsedTimer t;
      t.start();
      const qint64 askedAt = since.elapsed();
      s.write(R"({"op":"read","name":"chatView"})" "\n");
      s.flush();
      // Bounded only so that a client that never answers ends the probe.
      while (!s.canReadLine() && t.elapsed() < 30000 && s.state() == QLocalSocket::ConnectedState) s.waitForReadyRead(10);
      if (!s.canReadLine()) {
        ++_unanswered;
        return;
      }
      s.readLine();
      _times.emplace_back(askedAt, t.elapsed());
      if (t.elapsed() > _worst) {
        _worst = t.elapsed();
        _worstAt = askedAt;
      }
      ++_answers;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  QString _path;
  std::thread _thread;
  std::atomic<bool> _stop{true};
  std::atomic<qint64> _worst{0};
  std::atomic<qint64> _worstAt{0};
  std::vector<std::pair<qint64, qint64>> _times;  // asked at, answered after: the probe's thread only while it runs
  std::atomic<int> _answers{0};
  std::atomic<int> _unanswered{0};
};

// Olena of the demo project, on her messenger account.
inline DemoUser olenaDemo() { return {"olena.demo", "olena-demo-pw", "101", 523, "lumo-501"}; }

// A suite of one real client on its main page, made once for the suite;
// a failed case leaves a screenshot and the end of the client's log.
class OneClientSuite : public ::testing::Test {
 protected:
  static void startClient(const QString& logFolder, const DemoUser& user = olenaDemo()) {
    folder = logFolder;
    ASSERT_TRUE(stage.start());
    client = stage.client(user, logFolder);
    ASSERT_TRUE(onMainPage(*client));
  }
  static void TearDownTestSuite() {
    client.reset();
    stage.stop();
  }
  void TearDown() override {
    if (!HasFailure() || !client) return;
    client->grab(folder + QStringLiteral("_failed"));
    std::cerr << client->output().toStdString() << "\n";
  }
  // One round trip through the automation socket, in milliseconds (-1: no answer).
  static qint64 answerMs() {
    QElapsedTimer t;
    t.start();
    const QJsonObject a = client->ask({{"op", "read"}, {"name", "chatView"}});
    return a.isEmpty() ? -1 : t.elapsed();
  }

  static inline ClientStage stage;
  static inline std::unique_ptr<ClientProcess> client;
  static inline QString folder;
  static LocalService& service() { return *stage.service; }
};

}  // namespace testing_support
