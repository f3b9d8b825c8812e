// Very long customer messages at a real client: a dialog whose newest page
// ends in a megabyte of text (words, links, numbers), then 400 KB arriving
// over the chat channel while the dialog is open. The client's UI thread
// keeps answering its test-automation socket throughout (asked from a thread
// of the test's own every 20 ms), and each message shows its beginning.
#include <gtest/gtest.h>

#include <algorithm>

#include "../callscreen/client_process.h"

using testing_support::kUiAnswerMs;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

// Words, shop links with two parameters and phone numbers, cut at `size` characters.
std::string longText(size_t size, const std::string& head) {
  std::string t = head;
  for (int i = 0; t.size() < size; ++i)
    t += "word" + std::to_string(i) + " https://shop.example.com/item?id=" + std::to_string(i) + "&ref=chat 050 123 " +
         std::to_string(1000 + i % 9000) + " and more words ";
  t.resize(size);
  return t;
}

class LongMessages : public testing_support::OneClientSuite {
 protected:
  static void SetUpTestSuite() { startClient(QStringLiteral("chatpanel_long_messages")); }

  // The customer writes into the dialog through the service: stored, then pushed on the chat channel.
  static QString write(const std::string& text) {
    const json answer = service().control("POST", "messenger/event", {{"kind", "message"}, {"dialogId", "d-1001"}, {"text", text}});
    return QString::number(answer["message"]["message_id"].get<int>());
  }
  // The first piece shown in the message's row.
  static QString firstPiece(const QString& id) {
    return client->ask({{"op", "read"}, {"name", "messagePiece"}, {"within", "message_id:" + id}}).value("value").toString();
  }
  static void report(const char* what, const testing_support::AnswerProbe& probe) {
    std::cout << what << ": worst answer of the UI thread " << probe.worstMs() << " ms over " << probe.answers() << " answers, "
              << probe.unanswered() << " unanswered\n";
  }
};

TEST_F(LongMessages, AMegabyteInThePageAndFourHundredKilobytesLiveKeepTheWindowAnswering) {
  ASSERT_TRUE(client->click("navigationItem_0"));
  ASSERT_TRUE(waitUntil([&] { return client->shown("messengerLoaded") && client->shown("dialogRow_d-1001"); }, 20000));
  testing_support::spin(1000);
  testing_support::AnswerProbe probe(*client);

  // A megabyte as the dialog's last message: its push reaches the tab's row.
  probe.start();
  const QString mega = write(longText(1000000, "Beginning of the long one: "));
  ASSERT_TRUE(waitUntil([&] {
    const QStringList shown = client->texts();
    // The dialog row isolates the customer's text (U+2068 ... U+2069) so that it cannot reorder what follows.
    return std::any_of(shown.cbegin(), shown.cend(), [](const QString& t) {
      return QString(t).remove(QChar(0x2068)).remove(QChar(0x2069)).startsWith("Beginning of the long one: ");
    });
  }, 20000));
  testing_support::spin(1000);
  probe.stop();
  report("a 1 MB message as the tab's last message", probe);
  EXPECT_EQ(probe.unanswered(), 0);
  EXPECT_LT(probe.worstMs(), kUiAnswerMs) << "while the tab's row took a 1 MB message";

  // The dialog opens on it: the screen first (its page held back by the service), then the page.
  service().addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"delayMs", 2500}, {"times", 1}});
  ASSERT_TRUE(client->click("dialogRow_d-1001", 20000)) << client->shownNames().toStdString();
  ASSERT_TRUE(waitUntil([&] { return client->shown("dialogLoading"); }, 20000));
  testing_support::spin(800);
  probe.start();
  ASSERT_TRUE(waitUntil([&] { return firstPiece(mega).startsWith("Beginning of the long one: word0 "); }, 30000))
      << client->shownNames().toStdString();
  EXPECT_LE(firstPiece(mega).size(), 2000);
  testing_support::spin(1500);  // its frames drawn, the page's lookups answered
  probe.stop();
  report("a page whose last message is 1 MB", probe);
  EXPECT_EQ(probe.unanswered(), 0);
  EXPECT_LT(probe.worstMs(), kUiAnswerMs) << "while a page ending in a 1 MB message showed";
  client->grab(QStringLiteral("chatpanel_long_messages_page"));

  // Reading on lays out one more piece.
  probe.start();
  ASSERT_TRUE(client->ask({{"op", "click"}, {"name", "showMore"}, {"within", "message_id:" + mega}}).value("ok").toBool());
  testing_support::spin(1000);
  probe.stop();
  report("one step of reading on", probe);
  EXPECT_LT(probe.worstMs(), kUiAnswerMs) << "while the next piece was laid out";

  // 400 KB arriving while the dialog is open.
  ASSERT_TRUE(waitUntil([&] { return service().control("GET", "ws").dump().find("chat") != std::string::npos; }, 20000));
  probe.start();
  const QString live = write(longText(400 * 1024, "Live: "));
  ASSERT_TRUE(waitUntil([&] { return firstPiece(live).startsWith("Live: word0 "); }, 30000)) << client->shownNames().toStdString();
  testing_support::spin(1500);
  probe.stop();
  report("a 400 KB message over the chat channel", probe);
  EXPECT_EQ(probe.unanswered(), 0);
  EXPECT_LT(probe.worstMs(), kUiAnswerMs) << "while a 400 KB message arrived";
  client->grab(QStringLiteral("chatpanel_long_messages_live"));
}

}  // namespace
