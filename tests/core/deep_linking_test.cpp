// The deep-link service: cleaning a call link's number, and what each kind of
// link does with its handlers, the last number and the sign-in gate.
#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>
#include <stdexcept>
#include <vector>

#include "app/app_deep_linking.h"
#include "app/oauth_sign_in_gate.h"
#include "test_support.h"

using testing_support::run;
using testing_support::spin;

namespace {

struct Case {
  const char* link;
  std::optional<QString> number;
};

TEST(DeepLinkNumber, CleansThePathOfACallLink) {
  const std::vector<Case> cases = {
      {"tel:+7 (9) 5", QStringLiteral("+795")},          // brackets and blanks go; four with the plus suffice
      {"tel:+7%20(9)%205", QStringLiteral("+795")},      // the path is percent-decoded first
      {"tel:%2B4951", QStringLiteral("+4951")},
      {"tel:+1-800-555 12", QStringLiteral("+180055512")},  // after a plus only digits (and plus signs) stay
      {"tel:++12a3", QStringLiteral("++123")},
      {"callto:john.doe", QStringLiteral("johndoe")},    // letters, digits and "_" without a plus
      {"callto:jo_hn-1", QStringLiteral("jo_hn1")},
      {"zvtel:8 800 555", QStringLiteral("8800555")},
      {"zvtel:ab", QStringLiteral("ab")},                // two characters without a plus suffice
      {"zvtel:7", std::nullopt},                          // one character
      {"zvtel:+12", std::nullopt},                        // three with the plus
      {"zvmsg:+12", std::nullopt},                        // zvmsg is a call link like zvtel
      {"zvmsg:55", QStringLiteral("55")},
      {"tel:\u00e9\u00e912", QStringLiteral("12")},       // only ASCII letters stay
      {"tel:()", std::nullopt},
      {"zvtel://12345", std::nullopt},                    // the number is the path, not the host
      {"zvspy:1234", QStringLiteral("1234")},             // listen-in and sign-in links have a path like any other
      {"mailto:john@example.org", std::nullopt},          // not one of the six schemes
      {"https://example.org/123", std::nullopt},
      {"", std::nullopt},
      {"12345", std::nullopt},                            // no scheme
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppDeepLinking::tryGetDeepLinkParamFromUri(QUrl(QString::fromUtf8(c.link))), c.number) << c.link;
  }
}

// The handler lists of the one service keep their handlers for the whole run,
// so the recorders are registered once; each list starts with a handler that
// fails, which must not keep the recorder from being called.
struct Recorded {
  std::vector<QString> numbers;
  struct Spy {
    QString number, spyId;
    std::optional<QString> clientId;
  };
  std::vector<Spy> spies;
  int failingCalls = 0;
};
Recorded rec;

class DeepLinkProcesses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto& links = appDeepLinking();
    links.addVoIPHandler(std::make_shared<VoIPHandler>(VoIPHandler{[](const QString&) {
      ++rec.failingCalls;
      throw std::runtime_error("handler broke");
    }}));
    links.addVoIPHandler(std::make_shared<VoIPHandler>(VoIPHandler{[](const QString& n) { rec.numbers.push_back(n); }}));
    links.addVoIPSpyCallHandler(std::make_shared<VoIPSpyCallHandler>(
        VoIPSpyCallHandler{[](const QString&, const QString&, const std::optional<QString>&) {
          ++rec.failingCalls;
          throw 42;  // not even an exception type
        }}));
    links.addVoIPSpyCallHandler(std::make_shared<VoIPSpyCallHandler>(VoIPSpyCallHandler{
        [](const QString& n, const QString& s, const std::optional<QString>& c) { rec.spies.push_back({n, s, c}); }}));
  }
  void SetUp() override {
    rec = {};
    appDeepLinking().getInitialNumber();  // forget what an earlier test left
    OAuthSignInGate::instance().cancel();
  }
};

TEST_F(DeepLinkProcesses, CallLinksReachEveryCallHandlerAndStayTheLastNumber) {
  auto& links = appDeepLinking();
  links.receiveLink("tel:+7 (9) 5");
  EXPECT_EQ(rec.failingCalls, 1);
  EXPECT_EQ(rec.numbers, std::vector<QString>{"+795"}) << "a failing handler does not stop the next";
  links.receiveLink("zvmsg:john.doe");
  EXPECT_EQ(rec.numbers, (std::vector<QString>{"+795", "johndoe"}));
  EXPECT_TRUE(rec.spies.empty());

  // The number of the last link waits for the telephony machine, which reads it once.
  EXPECT_EQ(links.getInitialNumber(), QStringLiteral("johndoe"));
  EXPECT_EQ(links.getInitialNumber(), std::nullopt);

  // A later link that is not a usable call link clears it.
  links.receiveLink("zvtel:+4951234");
  links.receiveLink("zvtel:7");
  EXPECT_EQ(links.getInitialNumber(), std::nullopt);
  links.receiveLink("zvtel:+4951234");
  links.receiveLink("mailto:john@example.org");  // unsupported: logged, nobody called
  EXPECT_EQ(links.getInitialNumber(), std::nullopt);
  links.receiveLink("");
  EXPECT_EQ(rec.numbers, (std::vector<QString>{"+795", "johndoe", "+4951234", "+4951234"}));
  EXPECT_EQ(rec.failingCalls, 4);
}

TEST_F(DeepLinkProcesses, ListenInLinksNeedNumberAndSpyId) {
  auto& links = appDeepLinking();
  links.receiveLink("tel:+4951234");
  links.receiveLink("zvspy://call?number=%2B7%20(999)&spyId=abc-1");
  ASSERT_EQ(rec.spies.size(), 1u);
  EXPECT_EQ(rec.spies[0].number, "+7 (999)") << "query values are taken as they are";
  EXPECT_EQ(rec.spies[0].spyId, "abc-1");
  EXPECT_EQ(rec.spies[0].clientId, std::nullopt);
  EXPECT_EQ(links.getInitialNumber(), std::nullopt) << "a listen-in link clears the last number";
  EXPECT_EQ(rec.failingCalls, 2);  // the failing call handler of the tel link, then the listen-in one

  links.receiveLink("zvspy://call?number=101&spyId=7&clientId=c9");
  ASSERT_EQ(rec.spies.size(), 2u);
  EXPECT_EQ(rec.spies[1].clientId, QStringLiteral("c9"));

  links.receiveLink("zvspy://call?number=101&clientId=c9");  // no spyId
  links.receiveLink("zvspy://call?spyId=7");                 // no number
  EXPECT_EQ(rec.spies.size(), 2u);
  EXPECT_EQ(rec.numbers.size(), 1u) << "listen-in links never reach the call handlers";
}

TEST_F(DeepLinkProcesses, SignInCodesPassOnlyThroughTheGate) {
  auto& links = appDeepLinking();
  std::vector<QString> codes;
  auto failing = std::make_shared<OAuthHandler>(OAuthHandler{[](const QString&) { throw std::runtime_error("x"); }});
  auto recorder = std::make_shared<OAuthHandler>(OAuthHandler{[&](const QString& c) { codes.push_back(c); }});
  links.addOauthHandler(failing);
  links.addOauthHandler(recorder);

  // Nobody asked for a Google sign-in: a page's link is ignored.
  links.receiveLink("zavotel-oauth://signin?code=planted");
  EXPECT_TRUE(codes.empty());

  OAuthSignInGate::instance().begin();
  links.receiveLink("tel:+4951234");
  links.receiveLink("zavotel-oauth://signin?code=4%2F0Ab-x");
  EXPECT_EQ(codes, std::vector<QString>{"4/0Ab-x"}) << "the failing handler before it does not stop it";
  EXPECT_EQ(links.getInitialNumber(), std::nullopt);

  // Once: the same sign-in does not take a second code.
  links.receiveLink("zavotel-oauth://signin?code=again");
  EXPECT_EQ(codes.size(), 1u);

  // A link without a code does not use up a pending sign-in.
  OAuthSignInGate::instance().begin();
  links.receiveLink("zavotel-oauth://signin?state=1");
  EXPECT_TRUE(OAuthSignInGate::instance().isPending());
  EXPECT_TRUE(rec.numbers.size() == 1 && rec.spies.empty());

  // removeOauthHandler takes one occurrence.
  links.addOauthHandler(recorder);
  links.removeOauthHandler(recorder);
  EXPECT_TRUE(links.hasOauthHandler(recorder));
  links.removeOauthHandler(recorder);
  links.removeOauthHandler(failing);
  EXPECT_EQ(links.oauthHandlerCount(), 0);
  links.receiveLink("zavotel-oauth://signin?code=late");
  EXPECT_EQ(codes.size(), 1u);
}

TEST_F(DeepLinkProcesses, SubscribesOnceAndStaysUninitialisedWithoutAStream) {
  auto& links = appDeepLinking();
  links.setLinkSource([](auto) { return false; });
  run(links.ensureInitialized());
  EXPECT_FALSE(links.isInitialized()) << "no stream: the start goes on without links";

  std::function<void(const QString&)> stream;
  int subscriptions = 0;
  links.setLinkSource([&](std::function<void(const QString&)> receiver) {
    ++subscriptions;
    stream = std::move(receiver);
    return true;
  });
  run(links.ensureInitialized());
  run(links.ensureInitialized());
  EXPECT_TRUE(links.isInitialized());
  EXPECT_EQ(subscriptions, 1);
  ASSERT_TRUE(stream);
  stream("callto:+380441234567");
  EXPECT_EQ(rec.numbers, std::vector<QString>{"+380441234567"});
}

}  // namespace
