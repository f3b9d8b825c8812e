// Two real clients on one display, the way two colleagues meet the phone:
// two voxline-client processes, each with its own data folders and its own
// sound server (a headless PulseAudio whose microphone is a tone of its own
// and whose speaker the test records), signed in as two demo users against
// one local service and one Kamailio. One dials the other from its dial pad,
// the other answers from its call bar; the test drives and reads both windows
// through the client's test-automation socket.
#include <gtest/gtest.h>

#include <QProcess>

#include <memory>

#include "client_process.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "media_peer_process.h"
#include "vxrtc/test_audio.h"

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

using testing_support::DemoUser;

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

class Client : public testing_support::ClientProcess {
 public:
  Client(const DemoUser& user, const QString& sipServer, const QString& configFile)
      : ClientProcess(user, sipServer, configFile, QStringLiteral("two_clients")),
        speaker(std::make_unique<SpeakerRecorder>(pulse.server())) {}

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

  std::unique_ptr<SpeakerRecorder> speaker;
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
    // The echo at 900, which reports the DTMF digits it receives.
    peer = new testing_support::MediaPeerProcess(*kamailio, *service, demoUsersFile());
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
    delete peer;
    peer = nullptr;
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
  static inline testing_support::MediaPeerProcess* peer = nullptr;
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

TEST_F(TwoClients, TheCallScreensDialPadKeysReachTheFarEndAsDtmf) {
  // The client as it runs (its own media options, its sound server), the keys of the call screen's
  // dial-pad sheet, and the echo at 900 reporting each RFC 4733 digit it receives.
  auto digits = [] {
    QString out;
    for (const json& e : service->control("GET", "media/events"))
      if (e.value("event", std::string()) == "dtmf" && e.value("login", std::string()) == "900")
        out += QString::fromStdString(e.value("digit", std::string()));
    return out;
  };
  const QString before = digits();
  for (const char* key : {"dialerKey_nine", "dialerKey_zero", "dialerKey_zero"}) ASSERT_TRUE(caller->click(key)) << key;
  ASSERT_TRUE(caller->click("dialerKey_call"));
  ASSERT_TRUE(waitUntil([&] { return caller->route() == "CallView" && caller->text("callStatus") == "Progress"; }, 15000))
      << caller->route().toStdString() << " " << caller->text("callStatus").toStdString();
  ASSERT_TRUE(caller->hears(caller->user.toneHz)) << caller->heard().toStdString();  // the echo of its own tone

  ASSERT_TRUE(caller->click("dialpadButton"));
  const std::pair<const char*, QChar> keys[] = {{"dialerKey_asterisk", u'*'}, {"dialerKey_one", u'1'}, {"dialerKey_hash", u'#'}};
  for (const auto& [key, digit] : keys) {
    SCOPED_TRACE(key);
    // A tenth of a second of tone can be lost to a loaded machine: a key the echo did not report is pressed again.
    bool heard = false;
    for (int press = 0; press < 3 && !heard; ++press) {
      const QString seen = digits();
      ASSERT_TRUE(caller->click(key));
      heard = waitUntil([&] { const QString d = digits(); return d.size() > seen.size() && d.endsWith(digit); }, 2500);
    }
    EXPECT_TRUE(heard) << (digits().mid(before.size())).toStdString();
  }
  std::cerr << "digits the echo received: " << digits().mid(before.size()).toStdString() << "\n";
  caller->grab(QStringLiteral("two_clients_dtmf_sheet"));
  ASSERT_TRUE(caller->click("dialerCloseButton"));
  ASSERT_TRUE(waitUntil([&] { return !caller->shown("dialerModalHeader"); }, 5000));
  // A press while the closing sheet's overlay still stands is taken by it: the user presses again.
  for (int press = 0; press < 3 && caller->route() == "CallView" && caller->text("callStatus") == "Progress"; ++press) {
    caller->click("hangUpButton");
    waitUntil([&] { return caller->text("callStatus") != "Progress"; }, 3000);
  }
  EXPECT_TRUE(waitUntil([&] { return caller->route() == "/core"; }, 15000)) << caller->route().toStdString();
}

}  // namespace
