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

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

// Within a second of its event the newest message shows in the optimised
// build; under the sanitizers only a stall is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kShownMs = 5000;
#else
constexpr qint64 kShownMs = 1000;
#endif

class MessengerBurst : public testing_support::OneClientSuite {
 protected:
  static void SetUpTestSuite() { startClient(QStringLiteral("messenger_burst")); }
};

TEST_F(MessengerBurst, AThousandMessagesInTenSecondsKeepTheWindowAnsweringAndCostAFewListLoads) {
  ASSERT_TRUE(client->click("navigationItem_0"));
  ASSERT_TRUE(waitUntil([&] { return client->shown("messengerLoaded"); }, 20000));
  ASSERT_TRUE(client->click("dialogRow_d-1001", 20000)) << client->shownNames().toStdString();
  ASSERT_TRUE(waitUntil([&] { return client->route() == "MessengerDialogChatView" && client->shown("chatView"); }, 20000));
  ASSERT_TRUE(waitUntil([&] {
    const json open = service().control("GET", "ws");
    return open.dump().find("chat") != std::string::npos;
  }, 20000));
  testing_support::spin(1500);  // the chat's first page and lookups are done
  service().clearRequests();

  constexpr int kEvents = 1000;
  constexpr qint64 kSpanMs = 10000;
  testing_support::AnswerProbe probe(*client);
  probe.start();
  QElapsedTimer burst;
  burst.start();
  for (int i = 0; i < kEvents; ++i) {
    // Paced over the span: event i is due at i * span / count.
    while (burst.elapsed() < i * kSpanMs / kEvents) testing_support::spin(1);
    const std::string text = "Burst " + std::to_string(i);
    if (i % 2 == 0) {
      service().control("POST", "messenger/event", {{"kind", "message"}, {"dialogId", "d-1001"}, {"text", text}});
    } else {
      const std::string now =
          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toStdString();
      const json message = {{"message_id", 900000 + i}, {"text", text}, {"system", false}, {"direction", "1"},
                            {"timestamp", {{"date", now}, {"timezone_type", 3}, {"timezone", "UTC"}}},
                            {"dialog_session_id", ""}};
      service().control("POST", "ws/send",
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
  testing_support::spin(500);
  probe.stop();
  client->grab(QStringLiteral("messenger_burst_after"));

  const int delegates = client->ask({{"op", "read"}, {"name", "zoriChat"}, {"property", "delegatesCreated"}}).value("value").toInt();
  const auto lists = service().requests(QString(), "getOpenedDialogsByManager").size();
  const auto counts = service().requests(QString(), "getDialogsWithOutManager").size();
  std::cout << "burst: " << kEvents << " events in " << sentAllMs << " ms; " << probe.answers()
            << " answers, worst " << probe.worstMs() << " ms (" << probe.worstAtMs() << " ms into the burst; after its first two seconds " << probe.worstFromMs(2000) << " ms), unanswered " << probe.unanswered() << "; newest message shown "
            << lastShownMs << " ms after the burst; getOpenedDialogsByManager " << lists << ", getDialogsWithoutManager "
            << counts << "; message rows made " << delegates << "\n";
  EXPECT_EQ(probe.unanswered(), 0);
  EXPECT_LT(probe.worstMs(), testing_support::kUiAnswerMs) << "the UI thread answered the automation socket late";
  EXPECT_LT(lastShownMs, kShownMs);
  EXPECT_LE(lists, 40u);
  EXPECT_LE(counts, 40u);
}

}  // namespace
