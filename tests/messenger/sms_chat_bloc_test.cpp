// The SMS chat's state machine against the local service. The main window is
// stood in for by a stream that a relay fills as the main window does: each
// message event of the real chat channel, with the manager's fresh dialogs.
#include <gtest/gtest.h>

#include "bloc/contact_book/transfer_dialog_hand_off.h"
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"
#include "i18n/i18n.h"
#include "messenger_suite.h"
#include "sms_chat_relay.h"
#include "repositories/events_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/user_repository.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

using Loaded = SMSMessengerDialogChatLoadedState;

// Opens the test's state machine's protected hook.
class SmsChatProbe : public SMSMessengerDialogChatBloc {
 public:
  using SMSMessengerDialogChatBloc::SMSMessengerDialogChatBloc;
  using SMSMessengerDialogChatBloc::onInternetOnline;
};

class SmsChatBlocTest : public MessengerSuite {
 protected:
  void SetUp() override {
    MessengerSuite::SetUp();
    User u = *users->getUser();
    u.apiToken = u"local-minicrm-token"_s;
    users->setUser(u);
    api = std::make_unique<MessengerAPIRepository>(users, std::make_shared<MessengerAPIDataProvider>());
    events = std::make_unique<EventsRepository>(users);
    userRepo = std::make_unique<UserRepository>(users);
  }
  void TearDown() override {
    relay.reset();
    for (auto& b : blocs)
      if (!b->isClosed()) b->close();
    ASSERT_TRUE(waitUntil([&] {
      for (auto& b : blocs)
        if (b->activeHandlers() > 0) return false;
      return true;
    }, 10000));
    blocs.clear();
  }

  SmsChatProbe& make(const QString& phone) {
    blocs.push_back(std::make_unique<SmsChatProbe>(phone, *userRepo, *api, *events, *api, &stream));
    auto& b = *blocs.back();
    notices.clear();
    sentTexts.clear();
    subs.push_back(b.snackBarStream().listen([this](const SMSChatNotice& n) { notices << n.text; }));
    subs.push_back(b.sentStream().listen([this](const QString& t) { sentTexts << t; }));
    QObject::connect(&b, &bloc::BlocBase::stateChanged, [this, &b] { states << b.stateName(); });
    return b;
  }
  void startRelay() {
    relay = std::make_unique<SmsChatRelay>(*events, *api, stream);
    ASSERT_TRUE(relay->start(*service));
  }
  static std::shared_ptr<const Loaded> loaded(const SMSMessengerDialogChatBloc& b) { return b.stateAs<Loaded>(); }
  static bool loadedWith(const SMSMessengerDialogChatBloc& b, const QString& dialogId) {
    auto s = loaded(b);
    return s && s->dialogId == dialogId && s->dialog && !s->isLoadingMore;
  }
  static bool pageHas(const SMSMessengerDialogChatBloc& b, const QString& text) {
    auto s = loaded(b);
    if (!s || !s->dialog) return false;
    for (const auto& m : s->dialog->messages)
      if (m.text == text) return true;
    return false;
  }
  void setSms(const json& body) { service->control("POST", u"messenger/sms"_s, body); }
  void setOptions(const json& body) { service->control("POST", u"messenger/options"_s, body); }
  json inboxState() { return service->control("GET", u"messenger/state"_s); }

  std::unique_ptr<MessengerAPIRepository> api;
  std::unique_ptr<EventsRepository> events;
  std::unique_ptr<UserRepository> userRepo;
  SMSMessengerDialogChatBloc::CoreStream stream;
  std::vector<std::unique_ptr<SmsChatProbe>> blocs;
  std::vector<vx::Subscription> subs;
  std::unique_ptr<SmsChatRelay> relay;
  QStringList notices;
  QStringList sentTexts;
  QStringList states;
};

// A project that cannot send SMS shows the disabled state and asks nothing more;
// "No integration found" is told by the error's message.
TEST_F(SmsChatBlocTest, ProjectWithoutActiveSmsIntegrationIsDisabled) {
  struct Case {
    const char* what;
    json integrations;
  };
  const std::vector<Case> cases = {
      {"none at all (the service answers No integration found)", json::array()},
      {"only disabled ones and messenger channels",
       json::array({{{"integrationName", "telnyx"}, {"botName", "T"}, {"isEnabled", false}},
                    {{"integrationName", "telegram"}, {"botName", "B"}, {"isEnabled", true}}})},
  };
  for (const Case& c : cases) {
    service->clearRequests();
    setSms({{"integrations", c.integrations}});
    auto& b = make(u"+380671234567"_s);
    b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
    ASSERT_TRUE(waitUntil([&] { return b.stateIs<SMSMessengerIsEnabledState>(); }, 10000)) << c.what;
    EXPECT_FALSE(b.stateAs<SMSMessengerIsEnabledState>()->isEnabled) << c.what;
    testing_support::spin(200);
    EXPECT_TRUE(b.stateIs<SMSMessengerIsEnabledState>()) << c.what;
    EXPECT_TRUE(sent(u"getNumbersForSms"_s).empty()) << c.what;
    EXPECT_TRUE(sent(u"getClientHistoryMessages"_s).empty()) << c.what;
  }
}

TEST_F(SmsChatBlocTest, FindsTheOpenSmsDialogOfTheNumberInAnyWritingAndNeverAChannelDialog) {
  for (const QString& phone : {u"380671234567"_s, u"+380671234567"_s, u"+380 67 123 45 67"_s}) {
    auto& b = make(phone);
    b.add<SMSMessengerDialogChatLoadEvent>(phone);
    ASSERT_TRUE(waitUntil([&] { return b.stateIs<Loaded>(); }, 10000)) << phone.toStdString();
    const auto s = loaded(b);
    EXPECT_EQ(s->dialogId, u"d-1003"_s) << phone.toStdString();
    ASSERT_TRUE(s->dialog);
    EXPECT_FALSE(s->dialog->messages.isEmpty());
    EXPECT_EQ(s->client.id, u"d-1003"_s);
    EXPECT_EQ(s->client.firstName.value_or(u"?"_s), s->dialog->client);
    EXPECT_EQ(s->manager.id, u"lumo-501"_s);
    EXPECT_EQ(s->manager.firstName.value_or(QString()), u"Manager"_s);
    EXPECT_EQ(s->numbers.size(), 2);
    EXPECT_EQ(s->projectId, 1001);
    EXPECT_EQ(b.dialogId().value_or(QString()), u"d-1003"_s);
    // The chat panel's list: the page's order, the manager's messages as the manager's.
    const QList<ChatMessage> rows = s->getZoriChatList();
    ASSERT_EQ(rows.size(), s->dialog->messages.size());
    for (int i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].text, s->dialog->messages[i].text);
      const bool manager = s->dialog->messages[i].direction == MessengerDialogChatMessageDirection::fromManager;
      EXPECT_EQ(rows[i].user->id, manager ? u"lumo-501"_s : u"d-1003"_s);
      EXPECT_TRUE(rows[i].createdAt.isValid());
    }
  }
  // A number whose open dialog is on a messenger channel (d-1001, Telegram), and a number without any: no dialog.
  for (const QString& phone : {u"+380501112233"_s, u"380509990022"_s}) {
    auto& b = make(phone);
    b.add<SMSMessengerDialogChatLoadEvent>(phone);
    ASSERT_TRUE(waitUntil([&] { return b.stateIs<Loaded>(); }, 10000));
    const auto s = loaded(b);
    EXPECT_TRUE(s->dialogId.isEmpty());
    EXPECT_FALSE(s->dialog);
    EXPECT_EQ(s->client.id, u"id"_s);
    EXPECT_EQ(s->client.firstName.value_or(u"?"_s), QString());
    EXPECT_EQ(s->numbers.size(), 2);
    EXPECT_TRUE(s->getZoriChatList().isEmpty());
    EXPECT_FALSE(b.dialogId());
  }
}

TEST_F(SmsChatBlocTest, TurboSmsAddsItsBotAsASenderAndAUserWithoutMessengerIdGetsItsState) {
  setSms({{"integrations", json::array({{{"integrationName", "turbosms"}, {"botName", "Turbo demo"}, {"isEnabled", true}}})}});
  auto& b = make(u"380671234567"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return b.stateIs<Loaded>(); }, 10000));
  const auto numbers = loaded(b)->numbers;
  ASSERT_EQ(numbers.size(), 3);
  EXPECT_EQ(numbers.last().nAlias, u"Turbo demo"_s);
  EXPECT_EQ(numbers.last().integration, u"turbosms"_s);

  signIn(std::nullopt);
  auto& n = make(u"380671234567"_s);
  n.add<SMSMessengerDialogChatLoadEvent>(n.phone());
  ASSERT_TRUE(waitUntil([&] { return n.stateIs<SMSMessengerNoLumoIdState>(); }, 10000));
  EXPECT_EQ(n.stateAs<SMSMessengerNoLumoIdState>()->projectId, 1001);
}

// The first SMS from a chosen sender starts the dialog, which is then found by its number.
TEST_F(SmsChatBlocTest, TheFirstSmsStartsADialogFoundByItsNumber) {
  auto& b = make(u"+380 50 123 45 99"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return b.stateIs<Loaded>(); }, 10000));
  ASSERT_TRUE(loaded(b)->dialogId.isEmpty());
  b.add<SMSMessengerInitiateDialogEvent>(u"+380441234567"_s, u"380501234599"_s, u"Hello from Zavotel"_s, u"telnyx"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded(b) && !loaded(b)->dialogId.isEmpty(); }, 10000));
  EXPECT_TRUE(pageHas(b, u"Hello from Zavotel"_s));
  EXPECT_EQ(sentTexts, QStringList{u"Hello from Zavotel"_s});
  const json p = sent(u"initiateNewSmsDialogByManager"_s).at(0)["params"];
  EXPECT_EQ(p["from"], "+380441234567");
  EXPECT_EQ(p["to"], "380501234599");
  EXPECT_EQ(p["transport"], "telnyx");
  EXPECT_EQ(p["projectId"], "1001");
}

// A sent SMS ends on screen: through its echo, or, when the echo never comes, after a bounded wait.
TEST_F(SmsChatBlocTest, ASentSmsShowsThroughItsEchoOrAfterABoundedWait) {
  startRelay();
  auto& b = make(u"380671234567"_s);
  b.setEchoWaitMs(1500);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));

  b.add<SMSMessengerDialogChatSendMessageEvent>(u"First answer"_s, u"d-1003"_s);
  ASSERT_TRUE(waitUntil([&] { return pageHas(b, u"First answer"_s); }, 10000));
  EXPECT_EQ(sentTexts, QStringList{u"First answer"_s});
  const json p = sent(u"sendMessage"_s).at(0)["params"];
  EXPECT_EQ(QString::fromStdString(p["dialogSessionId"].get<std::string>()), b.dialogSessionId());
  EXPECT_TRUE(states.contains(u"SMSMessengerIsEnabledState"_s)) << "the echo reloads through the enabled state";

  setOptions({{"echo", false}});
  b.add<SMSMessengerDialogChatSendMessageEvent>(u"Never echoed"_s, u"d-1003"_s);
  ASSERT_TRUE(waitUntil([&] { return b.stateIs<SMSMessengerDialogChatLoadingState>(); }, 5000));
  ASSERT_TRUE(waitUntil([&] { return pageHas(b, u"Never echoed"_s); }, 10000)) << "not an endless spinner";
  EXPECT_TRUE(notices.isEmpty());

  // An answer of the client arrives as an event and reloads the page.
  service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "+380671234567"}, {"text", "Thanks!"}});
  ASSERT_TRUE(waitUntil([&] { return pageHas(b, u"Thanks!"_s); }, 10000));
}

// Whatever fails, the reload keeps the open dialog on screen, and each failure says so.
TEST_F(SmsChatBlocTest, ARefusedSendCloseOrTransferKeepsTheOpenDialogAndSaysWhy) {
  setOptions({{"sendAnswer", false}, {"closeAnswer", false}, {"transferAnswer", false}});
  auto& b = make(u"380671234567"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"send", [&] { b.add<SMSMessengerDialogChatSendMessageEvent>(u"lost?"_s, u"d-1003"_s); }, "Failed to send message"},
      {"close", [&] { b.add<SMSMessengerDialogChatCloseDialogEvent>(u"d-1003"_s); },
       "The dialog was not closed. Please try again."},
      {"transfer", [&] { b.add<SMSMessengerDialogChatTransferDialogEvent>(u"d-1003"_s, u"lumo-502"_s, u"over to you"_s); },
       "The dialog was not transferred. Please try again."},
  };
  for (const Case& c : cases) {
    notices.clear();
    states.clear();
    c.act();
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty() && loadedWith(b, u"d-1003"_s) && !states.isEmpty(); }, 10000))
        << c.what;
    EXPECT_EQ(notices, QStringList{VX_TR(c.notice)}) << c.what;
    EXPECT_TRUE(states.contains(u"SMSMessengerDialogChatLoadingState"_s)) << c.what;
    EXPECT_EQ(states.last(), u"SMSMessengerDialogChatLoadedState"_s) << c.what;
    EXPECT_TRUE(sentTexts.isEmpty()) << c.what;
  }
  EXPECT_TRUE(inboxState()["transfers"].empty());
  EXPECT_TRUE(inboxState()["closes"].empty());
}

TEST_F(SmsChatBlocTest, CloseAndTransferAnsweredTrueEndTheScreenAndTheServiceRecordsThem) {
  auto& c = make(u"380671234567"_s);
  c.add<SMSMessengerDialogChatLoadEvent>(c.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(c, u"d-1003"_s); }, 10000));
  c.add<SMSMessengerDialogChatTransferDialogEvent>(u"d-1003"_s, u"lumo-502"_s, u"Petro asks for\nthe invoice"_s);
  ASSERT_TRUE(waitUntil([&] { return c.stateIs<SMSMessengerDialogChatUpdateState>(); }, 10000));
  EXPECT_TRUE(c.stateAs<SMSMessengerDialogChatUpdateState>()->isTransferred);
  const json t = inboxState()["transfers"];
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["toManagerId"], "lumo-502");
  EXPECT_EQ(t[0]["message"], "Petro asks for\nthe invoice");

  service->reset();
  auto& d = make(u"380671234567"_s);
  d.add<SMSMessengerDialogChatLoadEvent>(d.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(d, u"d-1003"_s); }, 10000));
  d.add<SMSMessengerDialogChatCloseDialogEvent>(u"d-1003"_s);
  ASSERT_TRUE(waitUntil([&] { return d.stateIs<SMSMessengerDialogChatUpdateState>(); }, 10000));
  EXPECT_FALSE(d.stateAs<SMSMessengerDialogChatUpdateState>()->isTransferred);
  EXPECT_EQ(inboxState()["closes"].size(), 1u);
}

// "Manager not found" on a transfer names the target, not a user removed from the project.
TEST_F(SmsChatBlocTest, ATransferToAnUnknownEmployeeShowsItsOwnTextAndKeepsTheDialog) {
  auto& b = make(u"380671234567"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));
  std::optional<TranslatableError> error;
  QObject::connect(&b, &bloc::BlocBase::stateChanged, [&] {
    if (auto e = b.stateAs<SMSMessengerDialogChatErrorState>()) error = e->error;
  });
  b.add<SMSMessengerDialogChatTransferDialogEvent>(u"d-1003"_s, u"lumo-999"_s, u"hi"_s);
  ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 10000));
  EXPECT_EQ(error->text, u"The dialog could not be transferred: the employee or the dialog was not found. Please contact "_s);
  EXPECT_TRUE(error->withSupportLink);
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));
  // A send into a dialog that is not the manager's keeps the table's text.
  error.reset();
  b.add<SMSMessengerDialogChatSendMessageEvent>(u"x"_s, u"d-1005"_s);
  ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 10000));
  EXPECT_EQ(error->text, u"Your user has been removed from the current project. Please contact "_s);
}

TEST_F(SmsChatBlocTest, OlderMessagesPageInAndEventsReloadOnlyTheShownDialog) {
  for (int i = 0; i < 20; ++i)
    service->control("POST", u"messenger/event"_s,
                     {{"kind", "sms"}, {"from", "380671234567"}, {"text", "note " + std::to_string(i)}});
  auto& b = make(u"380671234567"_s);
  // Before any dialog is known, an event and the internet coming back change nothing.
  stream.add(std::make_shared<ChatMessageWSSCoreEvent>(0, QList<MessengerDialog>{}, MessengerWSSDialogChat{u"d-1003"_s, {}, {}}));
  b.onInternetOnline();
  testing_support::spin(300);
  EXPECT_TRUE(sent(u"getActiveIntegrations"_s).empty());

  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));
  ASSERT_EQ(loaded(b)->dialog->messages.size(), 25);
  ASSERT_FALSE(loaded(b)->dialog->isLastMessages);
  bool sawLoadingMore = false;
  QObject::connect(&b, &bloc::BlocBase::stateChanged, [&] {
    if (auto s = loaded(b); s && s->isLoadingMore) sawLoadingMore = true;
  });
  const QString oldest = loaded(b)->dialog->messages.last().id;
  b.add<SMSMessengerDialogChatLoadOpenedDialogEvent>(std::nullopt, std::nullopt, u"d-1003"_s);
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s) && loaded(b)->dialog->messages.size() == 32; }, 10000));
  EXPECT_TRUE(sawLoadingMore);
  EXPECT_TRUE(loaded(b)->dialog->isLastMessages);
  EXPECT_EQ(loaded(b)->dialog->messages.at(24).id, oldest);
  EXPECT_EQ(sent(u"getClientHistoryMessages"_s).back()["params"]["messageId"].dump().find(oldest.toStdString()) !=
                std::string::npos,
            true);

  // Another dialog's message is ignored; the shown dialog's reloads it by its id.
  const auto before = sent(u"getActiveIntegrations"_s).size();
  stream.add(std::make_shared<ChatMessageWSSCoreEvent>(0, QList<MessengerDialog>{}, MessengerWSSDialogChat{u"d-1001"_s, {}, {}}));
  testing_support::spin(300);
  EXPECT_EQ(sent(u"getActiveIntegrations"_s).size(), before);
  b.onInternetOnline();
  // The request goes out before its answer comes back: wait for the reloaded page itself.
  waitUntil([&] {
    return sent(u"getActiveIntegrations"_s).size() == before + 1 && loadedWith(b, u"d-1003"_s) &&
           loaded(b)->dialog->messages.size() == 25;
  }, 20000);
  ASSERT_TRUE(loadedWith(b, u"d-1003"_s));
  EXPECT_EQ(sent(u"getActiveIntegrations"_s).size(), before + 1);
  EXPECT_EQ(loaded(b)->dialog->messages.size(), 25) << "a reload shows the newest page again";
}

// The transfer modal hands the transfer over only to a chat's state machine that is still open.
TEST_F(SmsChatBlocTest, TheTransferModalHandsOffOnlyToAnOpenChatMachine) {
  // The chat's own class (the modal tells the chats by their class).
  auto chat = std::make_unique<SMSMessengerDialogChatBloc>(u"380671234567"_s, *userRepo, *api, *events, *api, &stream);
  auto& b = *chat;
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s); }, 10000));
  QObject other;
  EXPECT_FALSE(TransferDialogHandOff::send(&other, u"d-1003"_s, u"lumo-502"_s, u"m"_s).isEmpty());
  EXPECT_FALSE(TransferDialogHandOff::send(nullptr, u"d-1003"_s, u"lumo-502"_s, u"m"_s).isEmpty());
  EXPECT_FALSE(TransferDialogHandOff::send(&b, QString(), u"lumo-502"_s, u"m"_s).isEmpty());
  EXPECT_EQ(TransferDialogHandOff::send(&b, u"d-1003"_s, u"lumo-502"_s, u"  two\nlines "_s), QString());
  ASSERT_TRUE(waitUntil([&] { return b.stateIs<SMSMessengerDialogChatUpdateState>(); }, 10000));
  EXPECT_EQ(inboxState()["transfers"][0]["message"], "  two\nlines ");
  b.close();
  EXPECT_FALSE(TransferDialogHandOff::send(&b, u"d-1003"_s, u"lumo-502"_s, u"m"_s).isEmpty());
  ASSERT_TRUE(waitUntil([&] { return b.activeHandlers() == 0; }, 10000));
}

}  // namespace

namespace {

// Two SMS a second apart or closer: each push starts a reload (a chain of requests); the first
// reload's page, read before the second SMS was stored, answers first. The newer page shows.
TEST_F(SmsChatBlocTest, TwoSmsPushedCloseTogetherBothShowWhenTheReloadsOverlap) {
  startRelay();
  auto& b = make(u"380671234567"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s) && b.activeHandlers() == 0; }, 10000));
  // The newest page as the service holds it before the first SMS.
  json page;
  const json inbox = inboxState();
  for (const json& d : inbox["dialogs"]) {
    if (d.value("id", "") != "d-1003") continue;
    const json& msgs = d["messages"];
    json list = json::array();
    for (qsizetype i = qsizetype(msgs.size()) - 1; i >= 0 && list.size() < 24; --i) list.push_back(msgs[size_t(i)]);
    page = {{"messages", list}, {"client", d.value("client", json(""))}, {"fio", d.value("fio", json(""))},
            {"phone", d.value("phone", json(""))}, {"smsNumber", d.value("smsNumber", json())},
            {"needIntroduce", false}, {"isLastMessages", false}};
  }
  ASSERT_FALSE(page.is_null());
  // The first push reaches the chat a little late (the main window reads the lists first), so
  // the pages can be ordered: the first page asked for is the one read before the second SMS was
  // stored and answers after the second reload began; the second page answers later still.
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getOpenedDialogsByManager"}, {"delayMs", 400}, {"times", 1}});
  const json first =
      service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "+380671234567"}, {"text", "First SMS"}});
  page["messages"].insert(page["messages"].begin(), first["message"]);
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"result", page}, {"delayMs", 600},
                    {"times", 1}});
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"delayMs", 1500}, {"times", 1}});
  testing_support::spin(100);
  service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "+380671234567"}, {"text", "Second SMS"}});
  ASSERT_TRUE(waitUntil([&] { return pageHas(b, u"Second SMS"_s) && pageHas(b, u"First SMS"_s); }, 10000))
      << "the newer page is shown";
  ASSERT_TRUE(waitUntil([&] { return b.activeHandlers() == 0; }, 10000));
  EXPECT_TRUE(pageHas(b, u"Second SMS"_s)) << "and not replaced by the older one";
  EXPECT_EQ(loaded(b)->dialog->messages.first().text, u"Second SMS"_s);
}

// The chat channel lost and back (the internet stayed up): the open SMS chat catches up.
TEST_F(SmsChatBlocTest, AnSmsChatCatchesUpWhenTheChatChannelIsBack) {
  startRelay();
  auto& b = make(u"380671234567"_s);
  b.add<SMSMessengerDialogChatLoadEvent>(b.phone());
  ASSERT_TRUE(waitUntil([&] { return loadedWith(b, u"d-1003"_s) && b.activeHandlers() == 0; }, 10000));
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "+380671234567"}, {"text", "Sent while away"}});
  testing_support::spin(300);
  EXPECT_FALSE(pageHas(b, u"Sent while away"_s));
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  ASSERT_TRUE(waitUntil([&] { return pageHas(b, u"Sent while away"_s); }, 20000));
}

}  // namespace
