// Two real clients on one display, the way two colleagues meet the phone:
// two voxline-client processes, each with its own data folders and its own
// sound server (a headless PulseAudio whose microphone is a tone of its own
// and whose speaker the test records), signed in as two demo users against
// one local service and one Kamailio. One dials the other from its dial pad,
// the other answers from its call bar; the test drives and reads both windows
// through the client's test-automation socket.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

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
#include "vxrtc/test_audio.h"

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

struct DemoUser {
  QString login;
  QString password;
  QString sip;
  double toneHz;  // what its microphone sends
};

// The demo project's account as the sign-in fixture gives it.
Account demoAccount(int id, const QString& sipServer) {
  QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/sign_in.json"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no sign-in fixture");
  const json fixture = json::parse(f.readAll().toStdString());
  for (json a : fixture["accounts"]) {
    if (a["id"] != id) continue;
    a["registrationServer"] = sipServer.toStdString();
    return Account::fromJson(a);
  }
  throw std::runtime_error("no such demo account");
}

// What one client's speaker plays, recorded from its sound server.
class SpeakerRecorder {
 public:
  explicit SpeakerRecorder(const QString& server) {
    QObject::connect(&_rec, &QProcess::readyReadStandardOutput, [this] {
      _pending += _rec.readAllStandardOutput();
      const qsizetype frames = _pending.size() / 2;
      meter.feed(reinterpret_cast<const int16_t*>(_pending.constData()), size_t(frames), 16000, 1);
      _pending.remove(0, frames * 2);
    });
    testing_support::endWithThisProcess(_rec);
    _rec.start(QStringLiteral("parec"), {QStringLiteral("--server=") + server, QStringLiteral("--device=speaker.monitor"),
                                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=40")});
    _rec.waitForStarted(5000);
  }
  ~SpeakerRecorder() {
    _rec.kill();
    _rec.waitForFinished(3000);
  }
  vxrtc::AudioMeter meter;

 private:
  QProcess _rec;
  QByteArray _pending;
};

class Client {
 public:
  Client(const DemoUser& user, const QString& sipServer, const QString& configFile)
      : user(user),
        pulse({QStringLiteral("module-null-sink sink_name=speaker rate=48000"),
               QStringLiteral("module-sine-source source_name=mic rate=48000 frequency=%1").arg(user.toneHz)}) {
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
      UserDataProvider(store).setUser(User::fromAccount(demoAccount(1001, sipServer), AppStatus::online, user.login, user.password,
                                                        demoPassword(user.sip), user.sip, std::nullopt, std::nullopt,
                                                        LoginType::credentials));
      Settings s = Settings::defaultState();
      s.debugSettings.registrationServer = sipServer;
      SettingsDataProvider(store).setSettings(s);
      store->waitForWrites();
    }
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speaker")});
    speaker = std::make_unique<SpeakerRecorder>(pulse.server());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), h);
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), h + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VOXLINE_DEBUG_ENV"), h + QStringLiteral("/debug.env"));
    env.insert(QStringLiteral("VOXLINE_CONFIG"), configFile);
    env.insert(QStringLiteral("PULSE_SERVER"), pulse.server());
    env.insert(QStringLiteral("VOXLINE_TEST_AUTOMATION"), socketPath());
    env.remove(QStringLiteral("VOXLINE_EXIT_AFTER_FIRST_FRAME"));
    _process.setProcessEnvironment(env);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    // The whole console log is kept beside the screenshots; the last of it is printed on a failure.
    const QString logDir = testing_support::binaryDir() + QStringLiteral("/two_clients");
    QDir().mkpath(logDir);
    _log.setFileName(logDir + u'/' + user.login + QStringLiteral(".log"));
    _log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QObject::connect(&_process, &QProcess::readyRead, [this] {
      const QByteArray chunk = _process.readAll();
      _log.write(chunk);
      _log.flush();
      _output = (_output + chunk).right(200000);
    });
    testing_support::endWithThisProcess(_process);
    _process.start(testing_support::binaryDir() + QStringLiteral("/bin/voxline-client"), {});
    _process.waitForStarted(10000);
  }
  ~Client() {
    if (_process.state() != QProcess::NotRunning) {
      _process.terminate();  // our own child, by its PID
      if (!_process.waitForFinished(10000)) _process.kill();
      _process.waitForFinished(3000);
    }
  }

  bool isRunning() const { return _process.state() == QProcess::Running; }
  QString socketPath() const { return _home.path() + QStringLiteral("/automation.sock"); }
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
      _socket.waitForReadyRead(100);
    }
    return QJsonDocument::fromJson(_socket.readLine()).object();
  }
  bool shown(const QString& name) { return ask({{"op", "read"}, {"name", name}}).value("shown").toBool(); }
  QString text(const QString& name) { return ask({{"op", "read"}, {"name", name}}).value("value").toString(); }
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
  // The speaker plays that tone, and it is the strongest sound there.
  bool hears(double hz, int timeoutMs = 10000) {
    return waitUntil([&] {
      const auto& m = speaker->meter;
      return m.amplitudeAt(hz, 300) > 0.01 && std::abs(m.dominantFrequency(300) - hz) < 15;
    }, timeoutMs);
  }
  QString heard() const {
    return QStringLiteral("%1 Hz at rms %2").arg(speaker->meter.dominantFrequency(300)).arg(speaker->meter.rms(300));
  }

  DemoUser user;

 private:
  QTemporaryDir _home{QStringLiteral("/tmp/vx-two-XXXXXX")};  // short: the socket path must fit a sockaddr_un

 public:
  testing_support::HeadlessPulse pulse;
  std::unique_ptr<SpeakerRecorder> speaker;

 private:
  QFile _log;
  QProcess _process;
  QByteArray _output;
  QLocalSocket _socket;
};

class TwoClients : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs under xvfb-run";
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    testing_support::LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();  // one local CA for both
    service = new testing_support::LocalService(o);
    // Olena on her project's first line, Taras on its second (the demo accounts of project 1001).
    caller = new Client({QStringLiteral("olena.demo"), QStringLiteral("olena-demo-pw"), QStringLiteral("101"), 523}, kamailio->address(),
                        service->configFile());
    callee = new Client({QStringLiteral("taras.demo"), QStringLiteral("taras-demo-pw"), QStringLiteral("103"), 784}, kamailio->address(),
                        service->configFile());
    for (Client* c : {caller, callee}) {
      // Signed in and connected: the main page with the avatar's status ring.
      ASSERT_TRUE(waitUntil([&] { return c->route() == "/core" && c->shown("avatarRing"); }, 90000))
          << c->user.login.toStdString() << " at " << c->route().toStdString() << " showing " << c->shownNames().toStdString();
    }
  }
  static void TearDownTestSuite() {
    delete callee;
    callee = nullptr;
    delete caller;
    caller = nullptr;
    delete service;
    service = nullptr;
    delete kamailio;
    kamailio = nullptr;
  }
  void TearDown() override {
    if (!HasFailure()) return;
    for (Client* c : {caller, callee}) c->grab(QStringLiteral("two_clients_failed_") + c->user.sip);
    for (Client* c : {caller, callee})
      std::cerr << "---- " << c->user.login.toStdString() << "\n" << c->output().toStdString() << "\n";
    std::cerr << kamailio->log().right(3000).toStdString();
  }

  static inline testing_support::KamailioFixture* kamailio = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline Client* caller = nullptr;
  static inline Client* callee = nullptr;
};

// Dials 103 on the caller's dial pad; the callee answers from its call bar;
// both call screens then show the talking call.
void placeAndAnswer(Client& caller, Client& callee) {
  for (const char* key : {"dialerKey_one", "dialerKey_zero", "dialerKey_three"}) ASSERT_TRUE(caller.click(key)) << key;
  ASSERT_EQ(caller.text("dialerNumberField"), "103");
  ASSERT_TRUE(caller.click("dialerKey_call"));
  EXPECT_TRUE(waitUntil([&] { return caller.route() == "CallView"; }, 15000)) << caller.route().toStdString();

  ASSERT_TRUE(waitUntil([&] { return callee.shown("callBarRingingAnswer"); }, 20000));
  ASSERT_TRUE(callee.click("callBarRingingAnswer"));

  for (Client* c : {&caller, &callee}) {
    SCOPED_TRACE(c->user.login.toStdString());
    ASSERT_TRUE(waitUntil([&] { return c->route() == "CallView"; }, 15000)) << c->route().toStdString();
    EXPECT_TRUE(waitUntil([&] { return c->text("callStatus") == "Progress"; }, 15000)) << c->text("callStatus").toStdString();
    const QString d0 = c->text("callDuration");
    EXPECT_TRUE(waitUntil([&] { return c->text("callDuration") != d0; }, 5000)) << d0.toStdString();
  }
  EXPECT_EQ(caller.text("callName"), "103");
  EXPECT_EQ(callee.text("callName"), "101");
}

// After a hang-up: both screens closed, back on the main page, no call bar, silence.
void expectBothClosed(Client& a, Client& b) {
  for (Client* c : {&a, &b}) {
    SCOPED_TRACE(c->user.login.toStdString());
    EXPECT_TRUE(waitUntil([&] { return c->route() == "/core"; }, 15000)) << c->route().toStdString();
    EXPECT_FALSE(c->shown("callBarTalking"));
    EXPECT_FALSE(c->shown("callBarRinging"));
    EXPECT_TRUE(waitUntil([&] { return c->speaker->meter.rms(300) < 0.003; }, 8000)) << c->heard().toStdString();
  }
}

TEST_F(TwoClients, OneDialsTheOtherWhoAnswersFromTheCallBarBothHearEachOtherAndTheCallerHangsUp) {
  ASSERT_NO_FATAL_FAILURE(placeAndAnswer(*caller, *callee));
  for (Client* c : {caller, callee}) c->grab(QStringLiteral("two_clients_talking_") + c->user.sip);

  // Audio both ways: each speaker plays the other side's tone, not its own.
  EXPECT_TRUE(caller->hears(callee->user.toneHz)) << caller->heard().toStdString();
  EXPECT_TRUE(callee->hears(caller->user.toneHz)) << callee->heard().toStdString();

  ASSERT_TRUE(caller->click("hangUpButton"));
  expectBothClosed(*caller, *callee);
}

TEST_F(TwoClients, WhenTheAnsweringSideHangsUpBothScreensCloseToo) {
  ASSERT_NO_FATAL_FAILURE(placeAndAnswer(*caller, *callee));
  EXPECT_TRUE(caller->hears(callee->user.toneHz)) << caller->heard().toStdString();
  ASSERT_TRUE(callee->click("hangUpButton"));
  expectBothClosed(*caller, *callee);
}

}  // namespace
