// The messenger's JSON-RPC client against the local service: every method
// with a good answer, an error answer and a malformed answer; the params it
// sends; the demo inbox counts the main window shows; the served state that
// taking, sending, closing and transferring change.
#include <QtWebSockets/QWebSocket>

#include "messenger_suite.h"
#include "models/messenger_wss_events.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/repository_list.h"

using namespace Qt::StringLiterals;

namespace {

// Pairs one repository operation with the RPC name it sends. The name serves as the key for the
// service's rules, for the expected answers and for finding the recorded requests, so it must
// match what goes over the wire, not the C++ method's name.
struct Call {
  const char* method;  // the JSON-RPC method
  // The lambdas capture nothing, which matters for coroutines: captures live in the closure and
  // not in the coroutine's frame, so they would dangle if the closure went first. The repository
  // comes in by reference and has to outlive the task.
  std::function<QCoro::Task<QString>(MessengerAPIRepository&)> run;
};

QString join(const QStringList& l) { return l.join(u','); }

// One entry per operation: what it answers, as text.
std::vector<Call> calls() {
  // The order carries meaning. The good-answer test runs the list against one live service, so the
  // inbox is read before entries further down take, transfer and close dialogs, and another test
  // picks the templates entry by its index, 4. A new entry belongs where it disturbs neither.
  return {
      {"getClientHistoryMessages",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         MessengerDialogChat c = co_await r.getMessages(u"d-1002"_s);
         // The flag is formatted as a number, so a page of 25 messages with older ones still
         // behind it reads d-1002:25:0.
         co_return u"%1:%2:%3"_s.arg(c.dialogId).arg(c.messages.size()).arg(c.isLastMessages);
       }},
      {"getOpenedDialogsByManager",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QList<MessengerDialog> d = co_await r.getOpenedDialogsByManager();
         QStringList ids;
         for (const auto& x : d) ids << x.id;
         co_return join(ids);
       }},
      {"getDialogsWithOutManager",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         qint64 n = co_await r.getDialogsWithoutManager();
         co_return QString::number(n);
       }},
      {"assignFreeDialogToManager",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QString id = co_await r.assignFreeDialogToManager();
         co_return id;
       }},
      {"getProjectTemplates",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         DialogTemplateResponse t = co_await r.getTemplates(u"1001"_s);
         co_return u"%1:%2"_s.arg(t.templates.size()).arg(join(t.languagesList));
       }},
      {"requestNeedIntroduce",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         bool ok = co_await r.requestContactDetails(u"d-1002"_s);
         co_return ok ? u"true"_s : u"false"_s;
       }},
      {"fillUpMessengerData",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         // The dialog is filled by hand with just the fields this request draws on; the params
         // test finds them again as userName, messengerName and clientId.
         MessengerDialog d;
         d.id = u"d-1004"_s;
         d.userName = u"andrii.b"_s;
         d.integrationName = u"facebookMessenger"_s;
         d.googleClientId = u"gc-1004"_s;
         std::optional<QString> id = co_await r.fillUpMessengerData(d, u"+380501234567"_s, u"Andrii B"_s);
         co_return id.value_or(u"none"_s);
       }},
      {"requestPhoneNumber",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         bool ok = co_await r.requestPhoneNumber(u"d-1002"_s, u"Share your number"_s);
         co_return ok ? u"true"_s : u"false"_s;
       }},
      {"transferDialog",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         // The arguments are the dialog, the message, the project and the receiving manager. The
         // sending manager is not passed; the repository takes it from the signed-in user.
         bool ok = co_await r.transferDialog(u"d-1004"_s, u"Over to you"_s, u"1001"_s, u"lumo-502"_s);
         co_return ok ? u"true"_s : u"false"_s;
       }},
      {"closeDialog",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         bool ok = co_await r.closeDialog(u"d-1003"_s);
         co_return ok ? u"true"_s : u"false"_s;
       }},
      {"getMediaUploadUrl",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QString url = co_await r.getMediaUploadUrl(u"d-1001"_s);
         // Only the path is kept, so the expected text does not depend on the host and port in the
         // URL.
         co_return QUrl(url).path();
       }},
      {"sendMessage",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         bool ok = co_await r.sendMessage(u"d-1001"_s, u"On my way"_s, u"session-1"_s);
         co_return ok ? u"true"_s : u"false"_s;
       }},
      {"getNumbersForSms",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QList<SMSMessengerNumber> n = co_await r.getNumbersForSms(u"1001"_s);
         QStringList s;
         for (const auto& x : n) s << x.nAlias + u'/' + x.integration;
         co_return join(s);
       }},
      {"initiateNewSmsDialogByManager",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QString id = co_await r.initiateSmsDialog(u"1001"_s, u"ZavotelDemo"_s, u"380671110000"_s, u"Hello"_s, u"didww"_s);
         // Only the prefix "sms-" is compared; the rest of the new dialog's id is left open.
         co_return id.left(4);
       }},
      {"getActiveIntegrations",
       [](MessengerAPIRepository& r) -> QCoro::Task<QString> {
         QList<SMSMessengerIntegration> i = co_await r.getActiveSMSIntegrations(u"1001"_s);
         QStringList s;
         for (const auto& x : i) s << x.integrationName;
         co_return join(s);
       }},
  };
}

// What one call ended with: its answer, or the kind and message of its failure.
QString outcome(MessengerAPIRepository& repo, const Call& c) {
  // Runs the task to its end and turns either result into one comparable string. An ApiException
  // reads kind:message, such as ErrorResponse:Manager not found, and anything else derived from
  // std::exception gets the prefix "plain:". The first matching handler wins, so the specific one
  // stands before the general one.
  try {
    return testing_support::run(c.run(repo));
  } catch (const ApiException& e) {
    return QString::fromLatin1(e.kind()) + u':' + e.message();
  } catch (const std::exception& e) {
    return u"plain:"_s + QString::fromUtf8(e.what());
  }
}

}  // namespace

class MessengerApi : public MessengerSuite {
 protected:
  void SetUp() override {
    // The base goes first because the repository is built over the users it provides.
    MessengerSuite::SetUp();
    repo = std::make_unique<MessengerAPIRepository>(users, std::make_shared<MessengerAPIDataProvider>());
  }
  std::unique_ptr<MessengerAPIRepository> repo;
};

TEST_F(MessengerApi, EveryMethodWithAGoodAnswer) {
  // The lookup below uses at(), which throws for an unknown name, so an operation added to calls()
  // needs its answer here as well.
  const std::map<std::string, QString> expected = {
      {"getClientHistoryMessages", u"d-1002:25:0"_s},
      {"getOpenedDialogsByManager", u"d-1004,d-1003,d-1002,d-1001"_s},
      {"getDialogsWithOutManager", u"3"_s},
      {"assignFreeDialogToManager", u"w-2001"_s},
      {"getProjectTemplates", u"4:en,uk,pl,bg,ru"_s},
      {"requestNeedIntroduce", u"true"_s},
      {"fillUpMessengerData", u"client-gc-1004"_s},
      {"requestPhoneNumber", u"true"_s},
      {"transferDialog", u"true"_s},
      {"closeDialog", u"true"_s},
      {"getMediaUploadUrl", u"/storage/upload/up-1"_s},
      {"sendMessage", u"true"_s},
      {"getNumbersForSms", u"ZavotelDemo/didww,+380441234567/telnyx"_s},
      {"initiateNewSmsDialogByManager", u"sms-"_s},
      // telegram is no SMS service, turbosms is disabled, peoplefone lacks "isEnabled" (skipped, not fatal).
      {"getActiveIntegrations", u"didww,telnyx"_s},
  };
  // One service answers the whole loop and keeps its state between calls: the count of 3 waiting
  // dialogs is read before w-2001 is taken, and the four opened dialogs are listed before d-1004
  // is transferred and d-1003 closed.
  for (const Call& c : calls()) EXPECT_EQ(outcome(*repo, c), expected.at(c.method)) << c.method;
  EXPECT_TRUE(logText().contains(u"getActiveSMSIntegrations: skipped a malformed integration"_s));
}

TEST_F(MessengerApi, EveryMethodWithAnErrorAnswer) {
  for (const Call& c : calls()) {
    // Rules stay until they are cleared, so the one for the previous operation is dropped before
    // the next is added.
    service->clearRules();
    service->addRule({{"rpcMethod", c.method}, {"error", {{"code", -32001}, {"message", "Manager not found"}}}});
    // transferDialog reports its failures as a plain exception that carries only the message,
    // while the other operations keep the ApiException kind.
    const QString expected = std::string(c.method) == "transferDialog" ? u"plain:Manager not found"_s
                                                                       : u"ErrorResponse:Manager not found"_s;
    EXPECT_EQ(outcome(*repo, c), expected) << c.method;
  }
}

TEST_F(MessengerApi, EveryMethodWithAMalformedAnswer) {
  // The text is taken from the exception itself, so rewording the message does not break this
  // test.
  const QString unable = UnableToProcess().message();
  for (const Call& c : calls()) {
    service->clearRules();
    // A text where every method expects an object, a list, a flag or a number.
    service->addRule({{"rpcMethod", c.method}, {"result", "surprise"}});
    const bool plain = std::string(c.method) == "transferDialog";
    // This operation answers with an id as text, so "surprise" is a valid answer to it and comes
    // back unchanged.
    const bool textIsFine = std::string(c.method) == "fillUpMessengerData";
    const QString got = outcome(*repo, c);
    if (textIsFine)
      EXPECT_EQ(got, u"surprise"_s);
    else
      EXPECT_EQ(got, (plain ? u"plain:"_s : u"UnableToProcess:"_s) + unable) << c.method;
  }
  // The templates answer is empty for null, [] and {} and asks no second time.
  for (json empty : {json(), json::array(), json::object()}) {
    service->clearRules();
    // The recorded requests are cleared along with the rules, so the count of 1 below covers this
    // round alone.
    service->clearRequests();
    service->addRule({{"rpcMethod", "getProjectTemplates"}, {"result", empty}});
    EXPECT_EQ(testing_support::run(repo->getTemplates(u"1001"_s)), DialogTemplateResponse::empty());
    EXPECT_EQ(sent(u"getProjectTemplates"_s).size(), 1u);
  }
  // One bad dialog in the list is skipped; the others stay, reversed.
  service->clearRules();
  // The first and third entries are complete and the second has a number for its id and nothing
  // else. What remains of a, 5, c is therefore c, a, which is why the first dialog is c.
  service->addRule({{"rpcMethod", "getOpenedDialogsByManager"},
                    {"result", json::array({{{"id", "a"}, {"external_chat_id", ""}, {"userName", "u"}, {"integrationName", "chat"},
                                             {"googleClientId", ""}, {"fio", ""}, {"phone", ""}},
                                            {{"id", 5}},
                                            {{"id", "c"}, {"external_chat_id", ""}, {"userName", "u"}, {"integrationName", "chat"},
                                             {"googleClientId", ""}, {"fio", ""}, {"phone", ""}}})}});
  const auto dialogs = testing_support::run(repo->getOpenedDialogsByManager());
  ASSERT_EQ(dialogs.size(), 2);
  EXPECT_EQ(dialogs[0].id, u"c"_s);
}

TEST_F(MessengerApi, TheParamsSentAndTheirOrder) {
  // The outcomes are ignored here; the loop only makes the service record one request per
  // operation, which the lookups below take with at(0).
  for (const Call& c : calls()) outcome(*repo, c);
  auto params = [](const char* method) { return sent(QString::fromLatin1(method)).at(0)["params"]; };
  // Comparing the dumped text pins the order of the keys and the type of each value, not just the
  // content. With no message to page back from, messageId is sent as null and not left out.
  EXPECT_EQ(params("getClientHistoryMessages").dump(), R"({"dialogId":"d-1002","messageId":null,"limit":25})");
  EXPECT_EQ(params("getDialogsWithOutManager").dump(), R"({"managerId":"lumo-501"})");
  EXPECT_EQ(params("getProjectTemplates").dump(),
            R"({"projectId":"1001","employeeId":501,"departmentId":[11,12],"autoresponse":false,"activeOnly":true})");
  // The project id is a number here, while the templates request above sends it as a string. The
  // clientId is the dialog's googleClientId, and fio is the name passed to the call.
  EXPECT_EQ(params("fillUpMessengerData").dump(),
            R"({"fio":"Andrii B","userName":"andrii.b","phone":"+380501234567","type":"messenger","projectId":1001,)"
            R"("messengerName":"facebookMessenger","staffId":7001,"clientId":"gc-1004"})");
  EXPECT_EQ(params("transferDialog").dump(),
            R"({"projectId":"1001","dialogId":"d-1004","fromManagerId":"lumo-501","toManagerId":"lumo-502","message":"Over to you"})");
  EXPECT_EQ(params("sendMessage").dump(),
            R"({"managerId":"lumo-501","dialogId":"d-1001","msg":"On my way","dialogSessionId":"session-1"})");
  EXPECT_EQ(params("initiateNewSmsDialogByManager").dump(),
            R"({"projectId":"1001","managerId":"lumo-501","from":"ZavotelDemo","to":"380671110000","text":"Hello","transport":"didww"})");
  EXPECT_EQ(params("getActiveIntegrations").dump(), R"({"projectId":"1001"})");
  // The operations are split over two endpoints: these two go to the backend's path, and sending a
  // message goes to the messenger's.
  EXPECT_EQ(sent(u"getNumbersForSms"_s).at(0)["path"], "/rpc/backend");
  EXPECT_EQ(sent(u"fillUpMessengerData"_s).at(0)["path"], "/rpc/backend");
  EXPECT_EQ(sent(u"sendMessage"_s).at(0)["path"], "/rpc/messenger");
}

TEST_F(MessengerApi, WithoutAMessengerIdManagerCallsFailBeforeSending) {
  signIn(std::nullopt);
  // These four do without the manager's messenger id, so they must not end in a plain failure. The
  // others must fail with one, and with no request recorded, which shows that the id is checked
  // before anything is sent.
  const std::set<std::string> userFree = {"getClientHistoryMessages", "getActiveIntegrations", "getProjectTemplates",
                                          "fillUpMessengerData"};
  for (const Call& c : calls()) {
    service->clearRequests();
    const QString got = outcome(*repo, c);
    if (userFree.count(c.method)) {
      EXPECT_FALSE(got.startsWith(u"plain:"_s)) << c.method << " " << got.toStdString();
    } else {
      EXPECT_TRUE(got.startsWith(u"plain:"_s)) << c.method << " " << got.toStdString();
      EXPECT_EQ(service->requests().size(), 0u) << c.method;
    }
  }
  // With no stored user at all, even an operation that needs no messenger id fails, as the
  // templates request takes its employee and departments from the user.
  users->clear();
  EXPECT_EQ(outcome(*repo, calls()[4]), u"plain:User not found"_s);  // templates need the user itself
}

TEST_F(MessengerApi, InboxCountsForTheMainWindowAndPagingAHistory) {
  const qint64 waiting = testing_support::run(repo->getDialogsWithoutManager());
  const QList<MessengerDialog> opened = testing_support::run(repo->getOpenedDialogsByManager());
  int waitingForAnswer = 0;
  // The comparison adds 1 for a dialog whose direction is from the client, which holds for three
  // of the four opened ones.
  for (const MessengerDialog& d : opened) waitingForAnswer += d.direction == MessengerDialogChatMessageDirection::fromClient;
  EXPECT_EQ(waiting, 3);
  EXPECT_EQ(opened.size(), 4);
  EXPECT_EQ(waitingForAnswer, 3);

  // A history of several hundred messages pages back to its first message.
  int pages = 0, messages = 0;
  std::optional<QString> before;
  // Pages run from newest to oldest, so the last message's id is the point from which the next
  // request goes back. The flag is tested before last() is called, because last() must not be
  // called on an empty list.
  for (;;) {
    const MessengerDialogChat page = testing_support::run(repo->getMessages(u"d-1001"_s, before));
    ++pages;
    messages += int(page.messages.size());
    if (page.isLastMessages) break;
    before = page.messages.last().id;
    // Stops a history that never reports its last page from looping for ever; the 17 or so pages
    // expected here stay well below 40.
    ASSERT_LT(pages, 40);
  }
  EXPECT_GE(pages, 17);
  // 420 / 50 is 8 in integer division, so the sum is 420 - 8 + 6 = 418 messages. At 25 to a page
  // that takes 16 full pages and a rest of 18, hence at least 17 pages above.
  EXPECT_EQ(messages, 420 - 420 / 50 + 6);  // generated lines without the system ones, and the six fixture messages
}

TEST_F(MessengerApi, TakingSendingClosingAndTransferringChangeTheInbox) {
  QWebSocket chat;
  QStringList frames;
  QObject::connect(&chat, &QWebSocket::textMessageReceived, [&](const QString& f) { frames << f; });
  chat.open(QUrl(service->wsUrl(u"/ws/chat?manager=lumo-501"_s)));
  // The socket has to be connected before the first change, or the events that change sends out
  // could be missed.
  ASSERT_TRUE(testing_support::waitUntil([&] { return chat.state() == QAbstractSocket::ConnectedState; }));

  EXPECT_EQ(testing_support::run(repo->assignFreeDialogToManager()), u"w-2001"_s);
  EXPECT_EQ(testing_support::run(repo->getDialogsWithoutManager()), 2);
  EXPECT_TRUE(testing_support::run(repo->closeDialog(u"d-1003"_s)));
  EXPECT_TRUE(testing_support::run(repo->transferDialog(u"d-1004"_s, u"yours"_s, u"1001"_s, u"lumo-502"_s)));
  QStringList ids;
  for (const auto& d : testing_support::run(repo->getOpenedDialogsByManager())) ids << d.id;
  // From d-1004, d-1003, d-1002, d-1001 the closed d-1003 and the transferred d-1004 drop out, and
  // the dialog just taken stands in front.
  EXPECT_EQ(ids, (QStringList{u"w-2001"_s, u"d-1002"_s, u"d-1001"_s}));

  ASSERT_TRUE(testing_support::run(repo->sendMessage(u"d-1001"_s, u"See you"_s, u"sess-9"_s)));
  // The event comes over the socket, separately from the RPC answer, so a successful send does not
  // mean it has arrived yet.
  ASSERT_TRUE(testing_support::waitUntil([&] { return frames.join(u'\n').contains(u"See you"_s); }));
  // Relies on the message's event being the newest frame when the wait ends; another event
  // arriving after it would be parsed in its place.
  const json event = json::parse(frames.last().toStdString());
  const MessengerWSSDialogChat echo = MessengerWSSDialogChat::fromJson(event["text"]);
  ASSERT_EQ(echo.lastMessage.size(), 1);
  EXPECT_EQ(echo.dialogId, u"d-1001"_s);
  EXPECT_EQ(echo.lastMessage[0].dialogSessionId, u"sess-9"_s);
  EXPECT_EQ(echo.lastMessage[0].direction, MessengerDialogChatMessageDirection::fromManager);
  const MessengerDialogChat newest = testing_support::run(repo->getMessages(u"d-1001"_s));
  EXPECT_EQ(newest.messages.first().text, u"See you"_s);

  // The control interface pushes the messenger's events.
  service->control("POST", u"messenger/event"_s, {{"kind", "new_dialog"}});
  service->control("POST", u"messenger/event"_s, {{"kind", "message"}, {"dialogId", "d-1002"}, {"text", "ping"}});
  // The ping is pushed after the new dialog, so once it has arrived the earlier frames can be
  // checked without waits of their own.
  ASSERT_TRUE(testing_support::waitUntil([&] { return frames.join(u'\n').contains(u"ping"_s); }));
  EXPECT_TRUE(frames.join(u'\n').contains(u"new_dialog_lumo"_s));
  EXPECT_TRUE(frames.join(u'\n').contains(u"dialog_closed_lumo"_s));
  // Taking w-2001 brought the count from 3 down to 2, and the pushed new dialog raises it to 3
  // again.
  EXPECT_EQ(testing_support::run(repo->getDialogsWithoutManager()), 3);
}

// The messenger's repository is a mini-CRM repository too (the chat screens read
// a dialog's client from it): its own mini-CRM client, the stored user's token
// shared with the other mini-CRM repositories, and the messenger's requests
// still without the mini-CRM's headers.
TEST_F(MessengerApi, TheMiniCrmOperationsShareTheStoredTokenAndKeepTheirHeadersApart) {
  // Works on a copy of the stored user and puts it back, so the repositories find the mini-CRM's
  // API token when they read the user.
  User u = *users->getUser();
  u.apiToken = u"local-minicrm-token"_s;
  users->setUser(u);
  const auto logins = [] { return service->requests(u"/minicrm/login"_s).size(); };

  EXPECT_EQ(testing_support::run(repo->getClientsList(QString())).clients.size(), 50);
  ASSERT_EQ(logins(), 1u) << "the first mini-CRM operation logs in";
  // Checked with ASSERT because the next line dereferences it.
  ASSERT_TRUE(users->getUser()->miniCrmAccess);
  // Kept as a copy, since the renewal below replaces the stored token and the two are compared.
  const QString token = users->getUser()->miniCrmAccess->token;
  EXPECT_EQ(testing_support::run(repo->getClientById(u"2"_s)).id, 2);
  const json byId = service->requests(u"/minicrm/contacts/2"_s);
  ASSERT_EQ(byId.size(), 1u);
  EXPECT_EQ(byId[0]["headers"]["authorization"], "Bearer " + token.toStdString());
  EXPECT_EQ(byId[0]["headers"]["x-project-id"], "1001");

  // Another mini-CRM repository over the same stored user uses that token: no second login.
  MiniCrmRepository contacts(users, std::make_shared<MiniCrmAPIDataProvider>());
  EXPECT_EQ(testing_support::run(contacts.getClientById(u"3"_s)).id, 3);
  EXPECT_EQ(logins(), 1u);

  // A token the service no longer takes: renewed once through the messenger's own client, the request repeated.
  service->control("POST", u"minicrm/expire-tokens"_s);
  // The service refuses the old token, so this one call covers the refusal, a new login and the
  // repeated request; the login count goes from 1 to 2.
  EXPECT_EQ(testing_support::run(repo->getClientById(u"4"_s)).id, 4);
  EXPECT_EQ(logins(), 2u);
  EXPECT_NE(users->getUser()->miniCrmAccess->token, token);

  // The messenger's JSON-RPC calls go on their own client, without the mini-CRM's token or project header.
  EXPECT_EQ(testing_support::run(repo->getDialogsWithoutManager()), 3);
  // This is the test's only call of that method, so exactly one request is expected and the header
  // checks cannot hit another.
  const json rpc = sent(u"getDialogsWithOutManager"_s);
  ASSERT_EQ(rpc.size(), 1u);
  EXPECT_FALSE(rpc[0]["headers"].contains("authorization")) << rpc[0]["headers"].dump();
  EXPECT_FALSE(rpc[0]["headers"].contains("x-project-id"));

  // Through the repository list too (built over this test's store): the messenger's repository offers them.
  RepositoryList::build(store);
  // Binding to a MiniCrmRepository reference makes the compiler check that the messenger's
  // repository is one, and the call then goes through that base.
  MiniCrmRepository& listed = RepositoryList::instance().messengerAPIRepository();
  EXPECT_EQ(testing_support::run(listed.getClientById(u"5"_s)).id, 5);
}
