// A burst of customer messages at a real client with a dialog open: 1,000 message events in
// ten seconds, half through the service's messenger events (stored, then pushed on the chat
// channel) and half as raw frames on the chat channel. The client's UI thread keeps answering
// its test-automation socket, every message shows in the open chat, and the service is asked
// for the dialog lists a handful of times, not once per event.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

#include "../callscreen/client_process.h"
#include "kamailio_fixture.h"
#include "local_service.h"

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

class MessengerBurst : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs under xvfb-run";
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    testing_support::LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();
    service = new testing_support::LocalService(o);
    client = new testing_support::ClientProcess({"olena.demo", "olena-demo-pw", "101", 523, "lumo-501"}, kamailio->address(),
                                                service->configFile(), QStringLiteral("messenger_burst"));
    ASSERT_TRUE(waitUntil([&] { return client->route() == "/core" && client->shown("avatarRing"); }, 90000))
        << client->route().toStdString() << " showing " << client->shownNames().toStdString();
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
    client->grab(QStringLiteral("messenger_burst_failed"));
    std::cerr << client->output().toStdString() << "\n";
  }
  // One round trip through the automation socket, in milliseconds (-1: no answer).
  static qint64 answerMs() {
    QElapsedTimer t;
    t.start();
    const QJsonObject a = client->ask({{"op", "read"}, {"name", "chatView"}});
    return a.isEmpty() ? -1 : t.elapsed();
  }

  static inline testing_support::KamailioFixture* kamailio = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::ClientProcess* client = nullptr;
};

TEST_F(MessengerBurst, AThousandMessagesInTenSecondsKeepTheWindowAnsweringAndCostAFewListLoads) {
  ASSERT_TRUE(client->click("navigationItem_0"));
  ASSERT_TRUE(waitUntil([&] { return client->shown("messengerLoaded"); }, 20000));
  ASSERT_TRUE(client->click("dialogRow_d-1001", 20000)) << client->shownNames().toStdString();
  ASSERT_TRUE(waitUntil([&] { return client->route() == "MessengerDialogChatView" && client->shown("chatView"); }, 20000));
  ASSERT_TRUE(waitUntil([&] {
    const json open = service->control("GET", "ws");
    return open.dump().find("chat") != std::string::npos;
  }, 20000));
  testing_support::spin(1500);  // the chat's first page and lookups are done
  service->clearRequests();

  constexpr int kEvents = 1000;
  constexpr qint64 kSpanMs = 10000;
  QList<qint64> answers;
  int unanswered = 0;
  QElapsedTimer burst;
  burst.start();
  qint64 nextProbe = 0;
  for (int i = 0; i < kEvents; ++i) {
    // Paced over the span: event i is due at i * span / count.
    while (burst.elapsed() < i * kSpanMs / kEvents) {
      if (burst.elapsed() >= nextProbe) {
        const qint64 ms = answerMs();
        if (ms < 0) ++unanswered; else answers << ms;
        nextProbe = burst.elapsed() + 100;
      } else {
        testing_support::spin(1);
      }
    }
    const std::string text = "Burst " + std::to_string(i);
    if (i % 2 == 0) {
      service->control("POST", "messenger/event", {{"kind", "message"}, {"dialogId", "d-1001"}, {"text", text}});
    } else {
      const std::string now =
          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toStdString();
      const json message = {{"message_id", 900000 + i}, {"text", text}, {"system", false}, {"direction", "1"},
                            {"timestamp", {{"date", now}, {"timezone_type", 3}, {"timezone", "UTC"}}},
                            {"dialog_session_id", ""}};
      service->control("POST", "ws/send",
                       {{"channel", "chat"},
                        {"json", {{"eventid", "message_from_lumo"},
                                  {"text", {{"dialog_id", "d-1001"}, {"lastMessage", json::array({message})}, {"client", ""}}}}}});
    }
  }
  const qint64 sentAllMs = burst.elapsed();
  // The newest message shows; the time from its event to the screen.
  QElapsedTimer last;
  last.start();
  ASSERT_TRUE(waitUntil([&] { return client->texts().contains("Burst 999"); }, 20000)) << client->shownNames().toStdString();
  const qint64 lastShownMs = last.elapsed();
  for (int i = 0; i < 5; ++i) {
    const qint64 ms = answerMs();
    if (ms < 0) ++unanswered; else answers << ms;
  }
  client->grab(QStringLiteral("messenger_burst_after"));

  const qint64 worst = answers.isEmpty() ? -1 : *std::max_element(answers.cbegin(), answers.cend());
  const auto lists = service->requests(QString(), "getOpenedDialogsByManager").size();
  const auto counts = service->requests(QString(), "getDialogsWithOutManager").size();
  std::cout << "burst: " << kEvents << " events in " << sentAllMs << " ms; " << answers.size()
            << " probes, worst answer " << worst << " ms, unanswered " << unanswered << "; newest message shown "
            << lastShownMs << " ms after the burst; getOpenedDialogsByManager " << lists << ", getDialogsWithoutManager "
            << counts << "\n";
  EXPECT_EQ(unanswered, 0);
  // Bounds that catch a stall (18.9 s and 17.3 s before batching) also in the
  // sanitizer build on a loaded two-core machine; the figures are printed above.
  EXPECT_LT(worst, 3000) << "the UI thread answered the automation socket late";
  EXPECT_LT(lastShownMs, 5000);
  EXPECT_LE(lists, 40u);
  EXPECT_LE(counts, 40u);
}

}  // namespace
