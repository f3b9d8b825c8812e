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
