// Hostile callers against a real client: a voxline-client process signed in
// as demo line 101 through the local Kamailio, strangers calling it with SIPp
// from an outside domain (the registrar relays such calls to its lines), and
// the local service answering the caller lookup with hostile CRM data. The
// test reads the client's window through its test-automation socket.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "flood_run.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "picture_listener.h"

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

using hostile::Listener;

class HostileCallers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs under xvfb-run";
    // Memory the client frees goes back at once: under AddressSanitizer its quarantine would
    // otherwise hold up to 256 MB of freed blocks, which reads as growth.
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=16");
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    testing_support::LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();
    service = new testing_support::LocalService(o);
    client = new testing_support::ClientProcess({QStringLiteral("olena.demo"), QStringLiteral("olena-demo-pw"), QStringLiteral("101"), 523},
                                                kamailio->address(), service->configFile(), QStringLiteral("hostile_callers"));
    ASSERT_TRUE(waitUntil([] { return client->route() == "/core" && client->shown("avatarRing"); }, 90000))
        << client->route().toStdString() << " showing " << client->shownNames().toStdString() << "\n"
        << client->output().toStdString();
    // The ring shows a connected transport, which may come before the REGISTER's 200: a first
    // stranger rings (again, while the line is not yet found) before the cases begin.
    bool rang = false;
    for (int attempt = 0; attempt < 6 && !rang; ++attempt) {
      testing_support::SippRun probe;
      ASSERT_TRUE(hostile::callLine101(probe, *kamailio, newRunDir(), QStringLiteral("380500000001"), 1000, {"-m", "1"}));
      rang = waitUntil([&] { return client->shown("callBarRinging") || !probe.isRunning(); }, 15000) &&
             client->shown("callBarRinging");
      probe.wait(30000);
    }
    ASSERT_TRUE(rang) << "line 101 never rang: " << client->shownNames().toStdString();
    ASSERT_TRUE(waitUntil([] { return !client->shown("callBarRinging"); }, 15000));
  }
  static void TearDownTestSuite() {
    delete client;
    client = nullptr;
    delete service;
    service = nullptr;
    delete kamailio;
    kamailio = nullptr;
  }
  void TearDown() override {
    if (!HasFailure()) return;
    client->grab(QStringLiteral("hostile_callers_failed"));
    std::cerr << client->output().toStdString() << "\n" << kamailio->log().right(3000).toStdString();
  }

  // The shown item's text is exactly `expected` and is laid out as plain text.
  static void expectLiteral(const QString& name, const QString& expected) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(client->text(name), expected);
    EXPECT_EQ(client->ask({{"op", "read"}, {"name", name}, {"property", "textFormat"}}).value("value").toInt(-1), 0)
        << "not Text.PlainText";
  }

  static QString newRunDir() { return work->path() + QStringLiteral("/run%1").arg(++runs); }

  static inline testing_support::KamailioFixture* kamailio = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::ClientProcess* client = nullptr;
  static inline QTemporaryDir* work = new QTemporaryDir();
  static inline int runs = 0;
};

TEST_F(HostileCallers, HtmlInACallersNameAndInTheCrmAnswerShowsLiterallyAndFetchesNothing) {
  Listener listener;
  // Markup as the caller's own name (the From user part, escaped on the wire): shown as written.
  const QString boldName = QStringLiteral("<b>BIG</b>");
  {
    testing_support::SippRun stranger;
    ASSERT_TRUE(hostile::callLine101(stranger, *kamailio, newRunDir(), QStringLiteral("%3Cb%3EBIG%3C%2Fb%3E"), 3000, {"-m", "1"}));
    ASSERT_TRUE(waitUntil([&] { return client->text("callBarRingingName") == boldName; }, 20000))
        << client->text("callBarRingingName").toStdString() << " showing " << client->shownNames().toStdString();
    expectLiteral(QStringLiteral("callBarRingingName"), boldName);
    EXPECT_EQ(stranger.wait(60000), 0) << stranger.output().toStdString();
    ASSERT_TRUE(waitUntil([] { return !client->shown("callBarRinging"); }, 15000));
  }
  // A picture on the listener in the caller's name: the ringing bar and the call screen of the
  // ringing call (opened from its bar, for a few of its rebuilds) lay it out as plain text and
  // fetch nothing. (Its digits make it a number to the bars: what they show is its digits.)
  const QString pictureName = QStringLiteral("<b>BIG</b><img src='%1'>").arg(listener.url("caller.png"));
  testing_support::SippRun stranger;
  ASSERT_TRUE(hostile::callLine101(stranger, *kamailio, newRunDir(), QString::fromLatin1(QUrl::toPercentEncoding(pictureName, "'")),
                                   8000, {"-m", "1"}));
  ASSERT_TRUE(waitUntil([] { return client->shown("callBarRinging"); }, 20000)) << client->shownNames().toStdString();
  EXPECT_EQ(client->ask({{"op", "read"}, {"name", "callBarRingingName"}, {"property", "textFormat"}}).value("value").toInt(-1), 0);
  client->grab(QStringLiteral("hostile_callers_ringing"));
  ASSERT_TRUE(client->click(QStringLiteral("callBarRinging")));
  ASSERT_TRUE(waitUntil([] { return client->route() == "CallView"; }, 10000)) << client->route().toStdString();
  ASSERT_TRUE(waitUntil([] { return !client->text("callName").isEmpty(); }, 5000));
  EXPECT_EQ(client->ask({{"op", "read"}, {"name", "callName"}, {"property", "textFormat"}}).value("value").toInt(-1), 0);
  EXPECT_FALSE(client->text("callName").contains(u"BIG") && !client->text("callName").contains(u"<b>"))
      << "markup taken as markup: " << client->text("callName").toStdString();
  EXPECT_EQ(stranger.wait(60000), 0) << stranger.output().toStdString();
  EXPECT_EQ(listener.connections, 0);
  ASSERT_TRUE(waitUntil([] { return client->route() == "/core"; }, 15000)) << client->route().toStdString();

  // The caller lookup (the mini-CRM, this user has no CRM integration) answers with HTML in the
  // client's name and its organisation.
  const QString crmName = QStringLiteral("<i>Olena</i><img src='%1'>").arg(listener.url("crm-name.png"));
  const QString crmOrganisation = QStringLiteral("<h1>Acme</h1><img src='%1'>").arg(listener.url("crm-org.png"));
  const json hostileClient = {
      {"@id", "/api/contacts/901"}, {"@type", "Contact"}, {"id", 901}, {"projectId", 1001},
      {"fullName", crmName.toStdString()},
      {"contactDirections", json::array({{{"@id", "/api/contact_directions/901"}, {"@type", "ContactDirections"}, {"id", 901},
                                          {"type", "phone"}, {"name", "work"}, {"value", "+380 99 123 45 67"},
                                          {"contact", "/api/contacts/901"}, {"deleted", false}}})},
      {"organizations", json::array({{{"@type", "Organization"}, {"@id", "/api/organizations/901"}, {"id", 901}, {"projectId", 1001},
                                      {"name", crmOrganisation.toStdString()}, {"deleted", false}}})}};
  service->addRule({{"path", "/minicrm/contacts*"},
                    {"httpMethod", "GET"},
                    {"json", {{"hydra:totalItems", 1}, {"hydra:member", json::array({hostileClient})}}}});
  testing_support::SippRun known;
  ASSERT_TRUE(hostile::callLine101(known, *kamailio, newRunDir(), QStringLiteral("380991234567"), 8000, {"-m", "1"}));
  ASSERT_TRUE(waitUntil([&] { return client->text("callBarRingingName") == crmName; }, 20000))
      << client->text("callBarRingingName").toStdString();
  expectLiteral(QStringLiteral("callBarRingingName"), crmName);
  ASSERT_TRUE(client->click(QStringLiteral("callBarRinging")));
  ASSERT_TRUE(waitUntil([] { return client->route() == "CallView"; }, 10000)) << client->route().toStdString();
  ASSERT_TRUE(waitUntil([&] { return client->text("crmName") == crmName; }, 10000)) << client->text("crmName").toStdString();
  expectLiteral(QStringLiteral("callName"), crmName);
  expectLiteral(QStringLiteral("crmName"), crmName);
  expectLiteral(QStringLiteral("crmOrganizations"), crmOrganisation);
  if (client->shown(QStringLiteral("callOrganizations"))) {
    EXPECT_TRUE(client->text(QStringLiteral("callOrganizations")).startsWith(u"<h1>Acme"));
    EXPECT_EQ(client->ask({{"op", "read"}, {"name", "callOrganizations"}, {"property", "textFormat"}}).value("value").toInt(-1), 0);
  }
  client->grab(QStringLiteral("hostile_callers_crm"));
  EXPECT_EQ(known.wait(60000), 0) << known.output().toStdString();
  EXPECT_EQ(listener.connections, 0);
  service->clearRules();
  ASSERT_TRUE(waitUntil([] { return client->route() == "/core"; }, 15000)) << client->route().toStdString();
}

// 50 INVITEs a second for 10 s from strangers, each ringing 2 s before its
// CANCEL: beyond five calls each is answered 486 by the agent at once, the
// window keeps answering, memory stays near idle and the client is idle again
// soon after. (bench_hostile_flood prints the figures of such floods.)
TEST_F(HostileCallers, AFloodOfFiftyCallsASecondKeepsTheWindowAnsweringAndBeyondFiveEachGets486) {
  ASSERT_TRUE(waitUntil([] { return client->route() == "/core" && !client->shown("callBarRinging"); }, 15000));
  testing_support::spin(2000);
  const hostile::FloodFigures f = hostile::flood(*client, *kamailio, newRunDir(), 50, 10, 2000);
  std::printf("hostile-flood calls %d | refused 486 %d | flood %lld ms | answers p50 %lld ms, slowest %lld ms | memory idle %.0f MB, "
              "largest %.0f MB, after %.0f MB | idle after the flood: %s\n",
              f.calls, f.refused, static_cast<long long>(f.floodMs), static_cast<long long>(f.percentile(0.5)),
              static_cast<long long>(f.slowest()), f.idleMb, f.largestMb, f.afterMb, f.idle ? "yes" : "no");
  ASSERT_EQ(f.exitCode, 0) << f.sippOutput.toStdString();
  // Five calls ring at a time for 2 s each: a few dozen ring, every other call got 486 at once.
  EXPECT_GE(f.refused, f.calls - 100);
  EXPECT_LT(f.refused, f.calls);
  // Generous for a loaded machine and the sanitizers (the optimised client answers within 100 ms):
  // before, each new ringing call restarted the ringtone, whose media back end held the UI thread
  // for seconds, and the window stopped answering for 3 to 5 s here (for minutes before the 486s).
  EXPECT_LT(f.percentile(0.5), 200);
  EXPECT_LT(f.slowest(), 2000);
  EXPECT_LT(f.afterMb - f.idleMb, 50.0);
  EXPECT_TRUE(f.idle) << "the busiest second after the flood used " << f.busiest * 100 << " % CPU";
  EXPECT_EQ(client->route(), "/core");
  EXPECT_TRUE(waitUntil([] { return !client->shown("callBarRinging"); }, 10000));
}

}  // namespace
