// The contacts, CRM and call-history repositories against the running local
// service: the mini-CRM token flow, paging, search, by-id, save and delete,
// the caller lookup on both roads, staff and departments, the contact book,
// the visitor insight, the call history, the visitors on site, the caches and
// bad answers of the service.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "api/api_exception.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "contacts_suite.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/contact_book_repository.h"
#include "repositories/inside_info_repository.h"
#include "repositories/mini_crm_repository.h"
#include "services/transformer_helper.h"

using testing_support::run;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

// Loads one of the demo JSON files kept in the source tree, so a test can take its expected
// values, or a template for a changed answer, from data instead of copies. A file that does not
// open is reported by the non-fatal EXPECT_TRUE, and the parse of the empty text then throws,
// which ends the test.
json fixture(const char* name) {
  QFile f(testing_support::sourceDir() + QStringLiteral("/service/fixtures/demo/%1.json").arg(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return json::parse(f.readAll().toStdString());
}

std::string str(const QString& q) { return q.toStdString(); }

// Turns the outcome of a call into one comparable text: the kind of an ApiException, a marked text
// for another std::exception, or "no failure" when the call returns. A test can therefore compare
// with a single EXPECT_EQ, and an unexpected success or a foreign exception shows up in the
// failure message instead of ending the test.
template <class F>
QString failureKind(F&& f) {
  try {
    f();
  } catch (const ApiException& e) {
    return QString::fromLatin1(e.kind());
  } catch (const std::exception& e) {
    return QStringLiteral("not an ApiException: ") + QString::fromUtf8(e.what());
  }
  return QStringLiteral("no failure");
}

// Switches debug logging on for the process (the tests that use it come
// last) and reads what was logged since it was made.
struct DebugLog {
  QString path;
  // Size of the log file when this object was made. The log is shared by the whole process, so
  // reading from this offset leaves out what earlier tests wrote.
  qint64 start = 0;
  DebugLog() {
    // One home for the process: the logger keeps the file it opened first.
    static testing_support::TempHome home;
    // The order matters: debug logging goes on first, then the logger is initialized, and only
    // then is its path asked for. The flush comes before the size is taken, because lines still
    // waiting to be written would otherwise land behind the offset and count as this test's own.
    appDebug().apply({{QStringLiteral("ZVX_DEBUG"), QStringLiteral("true")}});
    run(appLogs().ensureInitialized());
    appLogs().flush();
    path = appLogs().logFilePath();
    start = QFile(path).size();
  }
  // Flushes before reading, so that lines the logger still holds are in the file. A file that
  // cannot be opened gives an empty text, which would satisfy any check that something is absent;
  // a test should therefore also check for a line that must be there.
  QString sinceStart() const {
    appLogs().flush();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    file.seek(start);
    return QString::fromUtf8(file.readAll());
  }
};

// A clock the caches read, moved by hand.
struct Clock {
  // Starts at the real time and then stands still until a test adds milliseconds to it, so the age
  // of a cached value is exact and no test has to sleep.
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The returned function keeps a pointer to this object, so the clock has to outlive the
  // repositories that hold the function and must not be moved or copied in its place. Declaring it
  // before them in the test gives that order.
  std::function<qint64()> fn() {
    return [this] { return now; };
  }
};

// Common ground of the tests below: builders that wire the repositories to the same users and the
// same mini-CRM provider, plus short ways to look at the stored token and at what the service
// received.
class ContactsService : public ContactsSuite {
 protected:
  // One provider for all the repositories a test builds through the helpers. The shared login is
  // checked across two repositories on this provider, and a timeout or back-off sleeper set on it
  // applies to each of them.
  std::shared_ptr<MiniCrmAPIDataProvider> crmProvider = std::make_shared<MiniCrmAPIDataProvider>();
  std::unique_ptr<ContactBookRepository> book() {
    return std::make_unique<ContactBookRepository>(users, std::make_shared<EmployeesAPIDataProvider>(),
                                                   std::make_shared<DepartmentsDataProvider>(), crmProvider);
  }
  // Without an argument the repository gets a provider of its own; a test passes one when it wants
  // to hold on to it.
  std::unique_ptr<InsideInfoRepository> insideInfo(std::shared_ptr<InsideInfoAPIDataProvider> p = nullptr) {
    return std::make_unique<InsideInfoRepository>(users, settings, p ? p : std::make_shared<InsideInfoAPIDataProvider>(), crmProvider);
  }
  // Changes a copy of the signed-in user and stores it back, which moves the caller lookup from
  // the mini-CRM to the platform. A user must be signed in, as the optional is dereferenced
  // without a check.
  void withCrmIntegration() {
    User u = *users->getUser();
    u.crmIntegrationExists = true;
    users->setUser(u);
  }
  // Empty when the user has no mini-CRM access yet. It still needs a signed-in user, so it cannot
  // be called after users->clear().
  QString token() const { return users->getUser()->miniCrmAccess.value_or(MiniCrmAccess{}).token; }
  // Counts the logins recorded since the last clearRequests(), so a test either clears first or
  // compares with a count taken before.
  size_t logins() { return service->requests("/minicrm/login").size(); }
  // Requests to the collection path: lists, searches and the POST of a new client. Requests for
  // one client go to "/minicrm/contacts/<id>" and have to be asked for by that path.
  json contactsRequests() { return service->requests("/minicrm/contacts"); }
};

}  // namespace

// --- Mini-CRM token ---

TEST_F(ContactsService, FirstRequestLogsInAndLaterOnesSendTheStoredToken) {
  MiniCrmRepository repo(users, crmProvider);
  EXPECT_EQ(run(repo.getClientsList("")).clients.size(), 50);
  const json login = service->requests("/minicrm/login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0]["body"], (json{{"id", "501"}, {"apitoken", "local-minicrm-token"}}));
  EXPECT_FALSE(login[0]["headers"].contains("authorization")) << "the login goes without a token";
  EXPECT_FALSE(login[0]["headers"].contains("x-project-id"));
  const auto access = users->getUser()->miniCrmAccess;
  ASSERT_TRUE(access);
  // The expiry is stored as text without a zone and read back here as local time. If it were
  // written in another zone, the difference to now would be off by the zone's offset instead of
  // lying within 5 seconds of the 3600 expected.
  const QDateTime expiry = QDateTime::fromString(access->expired, "yyyy-MM-dd HH:mm:ss");
  EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(expiry)), 3600.0, 5.0);

  // The second operation finds the token stored by the first one, so the login count stays at 1
  // and the header must carry exactly the stored text.
  run(repo.getClientById("2"));
  EXPECT_EQ(logins(), 1u);
  const json byId = service->requests("/minicrm/contacts/2");
  ASSERT_EQ(byId.size(), 1u);
  EXPECT_EQ(byId[0]["headers"]["authorization"], "Bearer " + str(access->token));
  EXPECT_EQ(byId[0]["headers"]["x-project-id"], "1001");
  EXPECT_EQ(byId[0]["headers"]["content-type"], "application/json; charset=UTF-8");
}

// Here the decision to renew depends on the stored time alone. Only the expiry text of the user is
// changed, the token stays the one last issued, so a login can't be explained by a refusal from
// the service.
TEST_F(ContactsService, AStoredTokenIsRenewedBeforeTheRequestWhenLessThanAMinuteIsLeft) {
  MiniCrmRepository repo(users, crmProvider);
  // Gives the user a token first; the loop below writes into miniCrmAccess and needs it to be
  // present.
  run(repo.refreshUser());
  ASSERT_EQ(logins(), 1u);
  struct Case {
    QString expired;
    bool renewed;
  };
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  // The limit is 60 seconds: with 90 left the token is used as it is, with 59 left it is renewed.
  // A time 600 seconds in the past is renewed too, and so is a text that does not read as a time,
  // which counts as expired rather than as valid.
  for (const Case& c : {Case{QDateTime::currentDateTime().addSecs(90).toString(format), false},
                        Case{QDateTime::currentDateTime().addSecs(59).toString(format), true},
                        Case{QDateTime::currentDateTime().addSecs(-600).toString(format), true},
                        Case{QStringLiteral("not a time"), true}}) {
    User u = *users->getUser();
    // The log of requests is not cleared between the cases, so each one is measured against the
    // count before it.
    const size_t before = logins();
    u.miniCrmAccess->expired = c.expired;
    users->setUser(u);
    run(repo.getClientById("3"));
    EXPECT_EQ(logins() - before, c.renewed ? 1u : 0u) << c.expired.toStdString();
  }
}

// Covers the second way to a new token: the stored time still looks good, but the service refuses.
// The counts of logins and requests are what tell a renewal with one repeat from a loop or from no
// retry.
TEST_F(ContactsService, ARefusedTokenIsRenewedOnceAndTheRequestRepeatedOnce) {
  MiniCrmRepository repo(users, crmProvider);
  run(repo.refreshUser());
  const QString first = token();
  // The service drops its tokens while the user still stores an expiry about an hour ahead, so the
  // repository learns of it only from the refusal. Expected are the refused request, one login and
  // the repeat: two requests for client 4, and two logins counting the one from refreshUser().
  service->control("POST", "minicrm/expire-tokens");
  EXPECT_EQ(run(repo.getClientById("4")).id, 4);
  EXPECT_EQ(logins(), 2u);
  EXPECT_NE(token(), first);
  EXPECT_EQ(service->requests("/minicrm/contacts/4").size(), 2u);

  // Other refusals are not retried.
  service->clearRequests();
  // A 403 ends in the same kind of failure as a 401, so the kind alone would not show a
  // difference. The counts do: no login and a single request.
  service->addRule({{"path", "/minicrm/contacts/6"}, {"status", 403}});
  EXPECT_EQ(failureKind([&] { run(repo.getClientById("6")); }), "UnauthorizedRequest");
  EXPECT_EQ(logins(), 0u);
  EXPECT_EQ(service->requests("/minicrm/contacts/6").size(), 1u);
  // A service that keeps refusing: one renewal, one repeat, then the failure.
  service->clearRequests();
  // The rule has no "times", so it refuses the repeat as well. The failure must come after the
  // second refusal, with one login and two requests, or a service in this state would be asked
  // without end.
  service->addRule({{"path", "/minicrm/contacts/5"}, {"status", 401}});
  EXPECT_EQ(failureKind([&] { run(repo.getClientById("5")); }), "UnauthorizedRequest");
  EXPECT_EQ(logins(), 1u);
  EXPECT_EQ(service->requests("/minicrm/contacts/5").size(), 2u);
  // The refused token is not sent again: the next operation logs in first.
  run(repo.getClientById("4"));
  EXPECT_EQ(logins(), 2u);
}

TEST_F(ContactsService, RenewalsRunningTogetherShareOneLogin) {
  MiniCrmRepository a(users, crmProvider);
  auto b = book();
  // The delay keeps the first login open long enough for the other operations to need a token as
  // well. All three are started before any is awaited, and they come from two repositories, so the
  // single login shows that sharing reaches across repositories.
  service->addRule({{"path", "/minicrm/login"}, {"delayMs", 300}});
  auto one = a.getClientById("1");
  auto two = b->getClientById("2");
  auto three = a.getClientsList("Шевч");
  EXPECT_EQ(run(std::move(one)).id, 1);
  EXPECT_EQ(run(std::move(two)).id, 2);
  EXPECT_EQ(run(std::move(three)).totalItems, 2);
  EXPECT_EQ(logins(), 1u);
}

// Three ways to have no token: the service refuses the login, it answers with a message in place
// of a token, or there is no user. In each case the operation fails instead of going on without a
// token.
TEST_F(ContactsService, AFailedLoginFailsTheRequestAndLeavesTheUser) {
  MiniCrmRepository repo(users, crmProvider);
  User u = *users->getUser();
  u.apiToken = QStringLiteral("a-wrong-token");
  users->setUser(u);
  EXPECT_EQ(failureKind([&] { run(repo.getClientById("1")); }), "UnauthorizedRequest");
  // A failed login must leave nothing behind, or the next operation would take half-filled access
  // data for a usable token.
  EXPECT_FALSE(users->getUser()->miniCrmAccess);
  EXPECT_TRUE(contactsRequests().empty());
  // An answer that carries a message but no token becomes an ErrorResponse with the service's own
  // text, so the reason can be shown to the user.
  service->addRule({{"path", "/minicrm/login"}, {"json", {{"message", "Account locked"}}}});
  try {
    run(repo.getClientById("1"));
    FAIL();
  } catch (const ErrorResponse& e) {
    EXPECT_EQ(e.message(), "Account locked");
  }
  users->clear();
  EXPECT_EQ(failureKind([&] { run(repo.getClientById("1")); }), "UnauthorizedRequest") << "nobody signed in";
}

// --- Clients ---

TEST_F(ContactsService, PagesOfFiftyOverTheHundredAndTwentyClients) {
  auto repo = book();
  struct Case {
    qint64 page;
    qsizetype size;
    qint64 current, next;
  };
  // Ids collected over all pages. The page sizes 50, 50 and 20 add up to 120 even if pages
  // overlapped; 120 different ids prove that no client is repeated or left out.
  QSet<qint64> seen;
  // With 120 clients in pages of 50 the third page holds 120 - 100 = 20. On this last page the
  // next page equals the current one, which is how the end of the list is told.
  for (const Case& c : {Case{1, 50, 1, 2}, Case{2, 50, 2, 3}, Case{3, 20, 3, 3}}) {
    const ContactBook b = run(repo->getContactBookData({}, c.page));
    EXPECT_EQ(b.clientsData.clients.size(), c.size) << c.page;
    EXPECT_EQ(b.clientsData.currentPage, c.current) << c.page;
    EXPECT_EQ(b.clientsData.nextPage, c.next) << c.page;
    EXPECT_EQ(b.clientsData.totalItems, 120);
    for (const Client& cl : b.clientsData.clients) seen.insert(*cl.id);
  }
  EXPECT_EQ(seen.size(), 120);
  const json sent = contactsRequests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2]["query"], (json{{"itemsPerPage", "50"}, {"page", "3"}}));
}

TEST_F(ContactsService, SearchTextIsSentEncodedAndOnlyWhenGiven) {
  auto repo = book();
  struct Case {
    QString search;
    qint64 total;
  };
  // The cases cover Cyrillic text with a space, a lower-case part of a name that still finds two
  // clients, and characters with a meaning in a query: left unencoded, "&" would split the text,
  // "+" could be read as a space and "#" would cut the rest off. An empty text must leave the
  // parameter out altogether.
  for (const Case& c : {Case{"Олена Коваленко", 1}, Case{"шевч", 2}, Case{"A&B+C#1", 0}, Case{"", 120}}) {
    // Needed in each round, because the query below is read from the first recorded request.
    service->clearRequests();
    const ContactBook b = run(repo->getContactBookData(c.search));
    EXPECT_EQ(b.clientsData.totalItems, c.total) << c.search.toStdString();
    const json q = contactsRequests()[0]["query"];
    if (c.search.isEmpty())
      EXPECT_FALSE(q.contains("search"));
    else
      EXPECT_EQ(q["search"], str(c.search)) << "the service reads back exactly the text";
    if (c.total == 1) {
      EXPECT_EQ(b.clientsData.clients[0].fullName, c.search);
    }
  }
}

TEST_F(ContactsService, PagingReadsTheHydraViewAndSkipsUnreadableClients) {
  const json one = fixture("minicrm")["clients"][0];
  // Repeats the same client n times. Entries with an equal id are not merged, so 50 copies count
  // as a page of 50.
  auto members = [&](int n) {
    json m = json::array();
    for (int i = 0; i < n; ++i) m.push_back(one);
    return m;
  };
  json broken = one;
  broken.erase("fullName");
  // 49 readable clients and one without a name make 50 raw entries. That lets the last case tell
  // whether a page is judged full by what was sent or by what could be read.
  json withBroken = members(49);
  withBroken.push_back(broken);
  struct Case {
    const char* what;
    json answer;
    qint64 current, next;
    qsizetype size;
  };
  const json view = {{"@id", "/api/contacts?itemsPerPage=50&page=2"}, {"hydra:next", "/api/contacts?itemsPerPage=50&page=3"}};
  // Page 5 is asked for in each case. A full page with a view takes its number from the view's
  // "@id", here 2 or 7; a short page or an answer without a view keeps the requested 5 and has no
  // next page. In the last case 49 clients remain of 50 sent, and the next page is still 3, so one
  // unreadable client does not end the paging.
  const std::vector<Case> cases = {
      {"full page with a next page", {{"hydra:totalItems", 150}, {"hydra:member", members(50)}, {"hydra:view", view}}, 2, 3, 50},
      {"short page", {{"hydra:totalItems", 150}, {"hydra:member", members(12)}, {"hydra:view", view}}, 5, 5, 12},
      {"no hydra:view", {{"hydra:totalItems", 150}, {"hydra:member", members(50)}}, 5, 5, 50},
      {"no totals, no next", {{"hydra:member", members(50)}, {"hydra:view", {{"@id", "/api/contacts?page=7"}}}}, 7, 7, 50},
      {"one unreadable client", {{"hydra:totalItems", 150}, {"hydra:member", withBroken}, {"hydra:view", view}}, 2, 3, 49},
  };
  auto repo = book();
  for (const Case& c : cases) {
    // Each rule serves one answer and is then used up, so the cases don't mix and the request
    // after the loop reaches the real demo data again.
    service->addRule({{"path", "/minicrm/contacts"}, {"times", 1}, {"json", c.answer}});
    const ContactBook b = run(repo->getContactBookData({}, 5));
    EXPECT_EQ(b.clientsData.currentPage, c.current) << c.what;
    EXPECT_EQ(b.clientsData.nextPage, c.next) << c.what;
    EXPECT_EQ(b.clientsData.clients.size(), c.size) << c.what;
  }
  EXPECT_EQ(run(repo->getContactBookData({}, 5)).clientsData.totalItems, 120);
}

TEST_F(ContactsService, SaveNewEditAndDeleteChangeTheServedClients) {
  auto repo = book();
  // The type is left at its default, which the body expected below shows to be a phone.
  TextFieldData newPhone;
  newPhone.controller->text = QStringLiteral("+380 50 123 45 67");
  newPhone.id = 1;
  newPhone.name = "work";
  newPhone.isNew = true;
  const Client saved = run(repo->saveClient({newPhone}, std::nullopt, QStringLiteral("Соломія Крушельницька")));
  ASSERT_TRUE(saved.id);
  const json post = contactsRequests().back();
  EXPECT_EQ(post["httpMethod"], "POST");
  EXPECT_EQ(post["headers"]["content-type"], "application/ld+json");
  // Comparing the dumped texts checks the order of the keys along with the values, since
  // ordered_json keeps the order in which they were sent. The line break in the expected literal
  // lies outside its strings and disappears in the dump.
  EXPECT_EQ(post["body"].dump(), json::parse(R"({"fullName":"Соломія Крушельницька","contactDirections":[
      {"value":"+380 50 123 45 67","name":"work","@type":"ContactDirections","type":"phone"}],"projectId":1001})").dump());
  EXPECT_EQ(run(repo->getClientById(QString::number(*saved.id))), saved);
  EXPECT_EQ(service->requests("/minicrm/contacts/" + QString::number(*saved.id)).back()["headers"]["content-type"],
            "application/json; charset=UTF-8")
      << "the JSON-LD type goes with the save only";
  EXPECT_EQ(run(repo->getContactBookData()).clientsData.totalItems, 121);

  // Edit: the stored phone untouched, an e-mail added; then the phone edited and the e-mail dropped.
  const ClientContact stored = saved.contactDirections.phones->first();
  // A field whose text equals its initialValue counts as untouched. It is sent as its "@id" alone,
  // which keeps the stored entry without writing it again.
  TextFieldData keep;
  keep.controller->text = stored.value;
  keep.id = stored.id;
  keep.name = stored.name;
  keep.initialValue = stored.value;
  keep.iri = stored.iri;
  TextFieldData email;
  email.controller->text = QStringLiteral("solomiia@example.ua");
  email.type = ClientContactType::email;
  email.name = "work";
  email.isNew = true;
  const QString id = QString::number(*saved.id);
  const Client edited = run(repo->saveClient({keep, email}, id, QStringLiteral("Соломія К.")));
  // Looks at the newest request for this client, so it has to be used straight after a save: a
  // read by id goes to the same path and would be the newest one instead.
  auto lastPut = [&] { return service->requests("/minicrm/contacts/" + id).back(); };
  EXPECT_EQ(lastPut()["httpMethod"], "PUT");
  EXPECT_EQ(lastPut()["body"]["contactDirections"][0], (json{{"@id", str(*stored.iri)}}));
  EXPECT_EQ(edited.fullName, "Соломія К.");
  EXPECT_EQ(edited.contactDirections.phones->size(), 1);
  ASSERT_EQ(edited.contactDirections.emails->size(), 1);
  // Now the text differs from initialValue, so the new value travels together with the "@id" and
  // the stored phone is changed rather than a second one added. The list passed to saveClient is
  // the complete new state: the e-mail is missing from it and is therefore removed.
  keep.controller->text = QStringLiteral("+380 50 765 43 21");
  const Client again = run(repo->saveClient({keep}, id, QStringLiteral("Соломія К.")));
  EXPECT_EQ(lastPut()["body"]["contactDirections"][0], (json{{"value", "+380 50 765 43 21"}, {"@id", str(*stored.iri)}}));
  EXPECT_EQ(again.contactDirections.phones->first().value, "+380 50 765 43 21");
  EXPECT_TRUE(again.contactDirections.emails->isEmpty());

  EXPECT_TRUE(run(repo->removeClientContact(id)));
  EXPECT_EQ(failureKind([&] { run(repo->getClientById(id)); }), "NotFound");
  EXPECT_EQ(failureKind([&] { run(repo->removeClientContact(id)); }), "NotFound") << "a second delete is no success";
  EXPECT_EQ(run(repo->getContactBookData()).clientsData.totalItems, 120);
  service->reset();
  EXPECT_EQ(failureKind([&] { run(repo->getClientById("121")); }), "NotFound") << "the reset forgets the saved client";
}

TEST_F(ContactsService, FailedWritesAndBadIdsReportTheFailure) {
  auto repo = book();
  // The rules name the HTTP method, so each one hits a single kind of write. The PUT rule answers
  // with JSON that is no client, which must be reported as UnableToProcess and not taken for a
  // successful save.
  service->addRule({{"path", "/minicrm/contacts"}, {"httpMethod", "POST"}, {"status", 500}});
  service->addRule({{"path", "/minicrm/contacts/7"}, {"httpMethod", "DELETE"}, {"status", 503}});
  service->addRule({{"path", "/minicrm/contacts/8"}, {"httpMethod", "PUT"}, {"json", {{"unexpected", true}}}});
  // Replaces the wait between attempts with one that ends at once, so the server errors below
  // don't slow the test down.
  repo->miniCrmProvider().apiClient().setBackOffSleeper([](int) -> QCoro::Task<> { co_return; });
  TextFieldData f;
  f.controller->text = "x@y.z";
  f.isNew = true;
  EXPECT_EQ(failureKind([&] { run(repo->saveClient({f}, std::nullopt, "Name")); }), "InternalServerError");
  EXPECT_EQ(failureKind([&] { run(repo->removeClientContact("7")); }), "ServiceUnavailable");
  EXPECT_EQ(failureKind([&] { run(repo->saveClient({f}, QStringLiteral("8"), "Name")); }), "UnableToProcess");
  service->clearRequests();
  // An id that steps to another path, one with a sign, one that brings a query along and an empty
  // one all end as NotFound, the same kind a client that does not exist gives, so callers need no
  // separate handling.
  for (const QString& bad : {QStringLiteral("7/../8"), QStringLiteral("-1"), QStringLiteral("7?x=1"), QString()}) {
    EXPECT_EQ(failureKind([&] { run(repo->getClientById(bad)); }), "NotFound") << bad.toStdString();
    EXPECT_EQ(failureKind([&] { run(repo->removeClientContact(bad)); }), "NotFound") << bad.toStdString();
  }
  EXPECT_TRUE(contactsRequests().empty()) << "a bad id never reaches the service";
}

// --- Staff, departments, contact book ---

TEST_F(ContactsService, TheContactBookPutsTheUserFirstAndKeepsTheServedOrder) {
  auto repo = book();
  const ContactBook b = run(repo->getContactBookData());
  QStringList staff;
  for (const Employee& e : b.employees) staff << e.staffId;
  // The joined text checks order and completeness in one comparison. The user's own record, 7001,
  // leads; the rest stay as served and are not sorted by id, as 7002 after 7008 shows.
  EXPECT_EQ(staff.join(u','), "7001,7004,7005,7006,7007,7008,7002,7009,7010,7003,7011,7012");
  EXPECT_TRUE(b.employees[0].isMe);
  EXPECT_EQ(b.employees[0].lumoId, "lumo-501");
  EXPECT_EQ(b.employees[1].directions.main[0].type, EmployeeContactType::sip);
  QStringList departments;
  for (const Department& d : b.departments) departments << d.name;
  EXPECT_EQ(departments.join(u','), "Sales,Support,Бухгалтерія,Logistyka");
  EXPECT_EQ(b.getEmployees({}, false, {"13"}).size(), 3);
  // Both lists must be fetched exactly once per book, with the project as a number and the user's
  // sip, and with the key in a header of its own instead of the mini-CRM token.
  for (const char* method : {"getProjectStaffList", "getDepartments"}) {
    const json sent = service->requests("/rpc/v3", method);
    ASSERT_EQ(sent.size(), 1u) << method;
    EXPECT_EQ(sent[0]["params"], (json{{"projectId", 1001}, {"sip", "101"}})) << method;
    EXPECT_EQ(sent[0]["headers"]["auth-key"], "local-kong-1001") << method;
    EXPECT_FALSE(sent[0]["headers"].contains("authorization")) << method;
  }
  EXPECT_FALSE(contactsRequests()[0]["headers"].contains("auth-key")) << "the staff key stays with the staff requests";

  // Page 2 from the stores: only the clients are asked for.
  service->clearRequests();
  // The parts already loaded are handed back in. The new clients are appended, 50 + 50 = 100,
  // while staff and departments are returned as they came, so paging costs one request.
  const ContactBook next = run(repo->getContactBookData({}, 2, b.clientsData, b.departments, b.employees));
  EXPECT_EQ(next.clientsData.clients.size(), 100);
  EXPECT_EQ(next.clientsData.currentPage, 2);
  EXPECT_EQ(next.clientsData.nextPage, 3);
  EXPECT_EQ(next.employees, b.employees);
  EXPECT_TRUE(service->requests("/rpc/v3").empty());
  EXPECT_EQ(contactsRequests().size(), 1u);
}

TEST_F(ContactsService, OneFailingSourceFailsTheWholeBook) {
  auto repo = book();
  struct Case {
    json rule;
    QString kind;
  };
  // Each source is made to fail in a different manner: an RPC error, a server status and JSON that
  // breaks off. The rules are cleared before each case, so the kind reported belongs to the one
  // source that fails.
  for (const Case& c : {Case{{{"path", "/rpc/v3"}, {"rpcMethod", "getDepartments"}, {"error", {{"code", 7}, {"message", "no"}}}}, "ErrorResponse"},
                        Case{{{"path", "/rpc/v3"}, {"rpcMethod", "getProjectStaffList"}, {"status", 500}}, "InternalServerError"},
                        Case{{{"path", "/minicrm/contacts"}, {"body", "{\"hydra:member\": ["}}, "UnexpectedError"}}) {
    service->clearRules();
    service->addRule(c.rule);
    EXPECT_EQ(failureKind([&] { run(repo->getContactBookData()); }), c.kind) << c.rule.dump();
  }
  // Without "result" both lists are empty, not a failure.
  service->clearRules();
  // Without an "rpcMethod" this rule answers the staff and the department request alike; the
  // clients come from another path and still fill their page of 50.
  service->addRule({{"path", "/rpc/v3"}, {"json", {{"jsonrpc", "2.0"}, {"id", "1"}}}});
  const ContactBook empty = run(repo->getContactBookData());
  EXPECT_TRUE(empty.employees.isEmpty());
  EXPECT_TRUE(empty.departments.isEmpty());
  EXPECT_EQ(empty.clientsData.clients.size(), 50);
  // A staff record that does not read is skipped.
  json staff = fixture("staff")["staff"];
  // One of the 12 served staff records loses a field it needs, so 11 remain and the book still
  // loads.
  staff["staff_7005"].erase("fio");
  service->clearRules();
  service->addRule({{"path", "/rpc/v3"}, {"rpcMethod", "getProjectStaffList"}, {"result", staff}});
  EXPECT_EQ(run(repo->getContactBookData()).employees.size(), 11);
}

// --- Caches ---

TEST_F(ContactsService, EveryCacheAnswersFromMemoryForFiveSecondsAndAsksAgainAfter) {
  Clock clock;
  auto repo = book();
  // The caches take their time from this clock, so it has to be set before the first read.
  repo->setClock(clock.fn());
  CallHistoryRepository calls(users, settings, std::make_shared<CallHistoryDataProvider>());
  calls.setClock(clock.fn());
  ClientsOnSiteRepository visitors(users, std::make_shared<ClientsOnSiteDataProvider>());
  visitors.setClock(clock.fn());

  // One cache under test: how to read through it and which request shows that it went to the
  // service. The contact book is watched by its department request, which is sent once per fetch.
  struct Probe {
    const char* what;
    QString path, rpcMethod;
    std::function<void(int* delivered)> read;  // reads through the cache; counts deferred deliveries
  };
  int bookDone = 0, myDone = 0, missedDone = 0, siteDone = 0;
  const std::vector<Probe> probes = {
      {"contact book", "/rpc/v3", "getDepartments",
       [&](int* d) { run(repo->getCachedContactBookData({}, 1, std::nullopt, [d](const ContactBook&) { ++*d; })); }},
      {"my calls", "/api/calls/list", "",
       [&](int* d) { run(calls.getCachedMyCallsList([d](const QList<MyCall>&) { ++*d; })); }},
      {"missed calls", "/rpc/reports", "getDataForMissedCallsForZVX",
       [&](int* d) { run(calls.getCachedMissedCallsList([d](const QList<MissedCall>&) { ++*d; })); }},
      {"visitors on site", "/rpc/platform", "getRealtimeUsers",
       [&](int* d) { run(visitors.getCachedClientsOnSite([d](const QList<ClientOnSite>&) { ++*d; })); }},
  };
  // Delivery counters in the same order as the probes, as the loops below pair the two by index.
  // They sit outside the lambdas because a delivery can come after the read has returned.
  int* delivered[] = {&bookDone, &myDone, &missedDone, &siteDone};
  for (size_t i = 0; i < probes.size(); ++i) probes[i].read(delivered[i]);
  // At 3 seconds the value is younger than 5, so the second read must not add a request.
  clock.now += 3000;
  for (size_t i = 0; i < probes.size(); ++i) {
    probes[i].read(delivered[i]);
    EXPECT_EQ(service->requests(probes[i].path, probes[i].rpcMethod).size(), 1u) << probes[i].what;
  }
  // At 6 seconds the value is too old, and the read leads to a second request. The fresh value
  // arrives through the callback some time after the read, hence waitUntil and not a direct check.
  clock.now += 3000;
  for (size_t i = 0; i < probes.size(); ++i) probes[i].read(delivered[i]);
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_TRUE(waitUntil([&] { return *delivered[i] >= 1; })) << probes[i].what << ": the fresh value reaches the callback";
    EXPECT_EQ(service->requests(probes[i].path, probes[i].rpcMethod).size(), 2u) << probes[i].what;
  }
  // Disposed caches fetch afresh.
  repo->dispose();
  calls.dispose();
  visitors.dispose();
  for (size_t i = 0; i < probes.size(); ++i) {
    // The clock has not moved since the last fetch, so age cannot be the reason for the third
    // request; it comes from the disposed cache alone.
    probes[i].read(delivered[i]);
    EXPECT_EQ(service->requests(probes[i].path, probes[i].rpcMethod).size(), 3u) << probes[i].what;
  }
}

// --- Caller lookup ---

TEST_F(ContactsService, CallerLookupInTheMiniCrmByNumberSipNameOrId) {
  auto repo = insideInfo();
  const json first = fixture("minicrm")["clients"][0];
  // The number comes from the fixture in the form it is stored in, spaces or signs included, while
  // the request must carry the cleared form.
  const QString number = QString::fromStdString(first["contactDirections"][0]["value"].get<std::string>());
  const CRMCallData found = run(repo->getCallerDataFromCRM(number));
  EXPECT_EQ(found.firstName, "Олена Коваленко");
  EXPECT_EQ(found.id, 1);
  EXPECT_EQ(found.contactLink, "https://crm.demo.local/contacts/5001");
  EXPECT_EQ(found.getOrganizationsNames(), "Vostok Logistics, Балкан Трейд");
  EXPECT_FALSE(found.integrationIsActive);
  // The lookup needs a single caller, so it asks for a page of one instead of the usual 50.
  EXPECT_EQ(contactsRequests().back()["query"],
            (json{{"search", str(TransformerHelper::clearedPhoneNumber(number))}, {"itemsPerPage", "1"}, {"page", "1"}}));

  EXPECT_EQ(run(repo->getCallerDataFromCRM("taras.demo")), CRMCallData{}) << "no match is the empty record";
  EXPECT_EQ(contactsRequests().back()["query"]["search"], "taras.demo");
  // For a dialled form with stars the part between them is searched; the "2" behind the second
  // star must not become part of the number.
  EXPECT_EQ(run(repo->getCallerDataFromCRM("*380 97 375 94 77*2")).id, 1) << "the digits between the stars";

  // Cleared so that the empty list below proves that the id replaced the search by number.
  service->clearRequests();
  EXPECT_EQ(run(repo->getCallerDataFromCRM(number, QStringLiteral("17"))).firstName, "Людмила Павленко");
  EXPECT_EQ(service->requests("/minicrm/contacts/17").size(), 1u);
  EXPECT_TRUE(contactsRequests().empty()) << "with an id the number is not searched";
  EXPECT_TRUE(service->requests("/rpc/platform").empty()) << "no CRM integration, no platform request";
  EXPECT_EQ(run(repo->getCRMEntity(number)), std::nullopt);
}

TEST_F(ContactsService, CallerLookupThroughTheCrmIntegration) {
  withCrmIntegration();
  auto repo = insideInfo();
  struct Case {
    QString number;
    std::optional<QString> leadId, externalId;
    json callerId;
    QString firstName;
  };
  // The first three rows identify the caller by number or SIP name: separators and star parts are
  // removed, a name goes as it is. When a lead id or an external id is given, callerId is sent as
  // null, so the short number in those rows has no influence on the match.
  const std::vector<Case> cases = {
      {"+380 97 375-94-77", std::nullopt, std::nullopt, "380973759477", "Олена"},
      {"*380973759477*9", std::nullopt, std::nullopt, "380973759477", "Олена"},
      {"taras.demo", std::nullopt, std::nullopt, "taras.demo", ""},
      {"+380 97 000", QStringLiteral("7001"), std::nullopt, nullptr, "Олена"},
      {"+380 97 000", std::nullopt, QStringLiteral("crm-5009"), nullptr, "Наталія"},
  };
  for (const Case& c : cases) {
    service->clearRequests();
    // The mini-CRM id "99" is passed in each round to show that it is ignored once the integration
    // exists; the request carries only the lead id and the external id, the latter as "contactId".
    const CRMCallData d = run(repo->getCallerDataFromCRM(c.number, QStringLiteral("99"), c.leadId, c.externalId));
    EXPECT_EQ(d.firstName, c.firstName) << c.number.toStdString();
    const json sent = service->requests("/rpc/platform", "getCallerDataFromCRM");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (json{{"projectId", "1001"}, {"callerId", c.callerId}, {"leadId", str(c.leadId.value_or(""))},
                                       {"contactId", str(c.externalId.value_or(""))}}))
        << c.number.toStdString();
    EXPECT_TRUE(contactsRequests().empty()) << "the mini-CRM is not asked";
  }
  const CRMCallData olena = run(repo->getCallerDataFromCRM("380973759477"));
  EXPECT_TRUE(olena.integrationIsActive);
  EXPECT_EQ(olena.getClientName(), "Олена Коваленко");
  EXPECT_EQ(olena.leadLink, "https://crm.demo.local/leads/7001");

  // The entity is an optional pair whose first part is optional as well, so both have to be
  // present before the list is read.
  const auto entity = run(repo->getCRMEntity("380973759477"));
  ASSERT_TRUE(entity && entity->first);
  EXPECT_EQ(entity->first->size(), 4);
  EXPECT_EQ(entity->second, "Олена Коваленко");

  // The three forms of a bad or empty answer are kept apart: an empty object means that nobody was
  // found, an error hands on the service's text, and a list where an object belongs is
  // UnableToProcess. Each rule serves one request, so none leaks into the next step.
  service->addRule({{"path", "/rpc/platform"}, {"times", 1}, {"result", json::object()}});
  EXPECT_EQ(run(repo->getCallerDataFromCRM("380973759477")), CRMCallData{});
  service->addRule({{"path", "/rpc/platform"}, {"times", 1}, {"error", {{"code", 12}, {"message", "CRM is not answering"}}}});
  try {
    run(repo->getCallerDataFromCRM("380973759477"));
    FAIL();
  } catch (const ErrorResponse& e) {
    EXPECT_EQ(e.message(), "CRM is not answering");
  }
  service->addRule({{"path", "/rpc/platform"}, {"times", 1}, {"result", json::array()}});
  EXPECT_EQ(failureKind([&] { run(repo->getCallerDataFromCRM("380973759477")); }), "UnableToProcess");
}

// --- Visitor insight ---

TEST_F(ContactsService, VisitorInsightWithDataWithoutDataAndWithABadSession) {
  auto provider = std::make_shared<InsideInfoAPIDataProvider>();
  auto repo = insideInfo(provider);
  const InsideInfo info = run(repo->getZVXInsideInfo("GA1.2.1000001.1700000001"));
  EXPECT_FALSE(info.isEmptyData());
  EXPECT_EQ(info.city, "Kyiv");
  ASSERT_EQ(info.allSessions.size(), 3);
  EXPECT_EQ(info.topPageviews.size(), 2);
  const SessionData& call = info.allSessions[0].sessionData[2];
  EXPECT_EQ(call.type, "call");
  // The link in the result is absolute and points at the service in use, whose address differs
  // between runs; the expected text is therefore built with service->url().
  EXPECT_TRUE(call.link.startsWith(service->url("/reports/call_log/1001/client-card?uniqueId=1700000001.0&linkedId=1700000001.0"))) << call.link.toStdString();
  EXPECT_EQ(info.allSessions[0].getSessionDataByType()->title, "Pricing");
  // The session is expected 43200 seconds, or 12 hours, before now. The 5 seconds of tolerance
  // cover the time between the service's answer and this check.
  EXPECT_LE(std::abs(QDateTime::currentSecsSinceEpoch() - 43200 - info.allSessions[0].summarySession.dateOfSession), 5);

  const json sent = service->requests("/rpc/analytics");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["body"]["id"], "999");
  EXPECT_EQ(sent[0]["params"], (json{{"projectId", "1001"}, {"clientId", "GA1.2.1000001.1700000001"}, {"periodInDays", "7"},
                                     {"allSessionsLimit", "10"}, {"allSessionsOffset", 0}}));
  EXPECT_EQ(sent[0]["headers"]["apikey"], "local-kong-1001");

  EXPECT_TRUE(run(repo->getZVXInsideInfo("GA1.2.nobody")).isEmptyData()) << "32404: the visitor has no data";
  // The same digits with a minus sign are not taken for a visitor without data; this error reaches
  // the caller.
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"error", {{"code", -32404}, {"message", "Wrong visitor"}}}});
  EXPECT_EQ(failureKind([&] { run(repo->getZVXInsideInfo("GA1")); }), "ErrorResponse");
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"result", json::object()}});
  EXPECT_TRUE(run(repo->getZVXInsideInfo("GA1")).isEmptyData());

  json result = fixture("insight")["visitors"]["GA1.2.1000001.1700000001"];
  // A session that misses a needed field is dropped by itself: of the three sessions two remain,
  // and the visitor's other data stays.
  result["allSessions"][1]["summarySession"].erase("geostation");
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"result", result}});
  EXPECT_EQ(run(repo->getZVXInsideInfo("GA1.2.1000001.1700000001")).allSessions.size(), 2) << "the bad session alone is skipped";
  // A wrong type at the top level is different: there is no single part to drop, so the whole
  // answer fails.
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"result", {{"totalCalls", "many"}}}});
  EXPECT_EQ(failureKind([&] { run(repo->getZVXInsideInfo("GA1")); }), "UnableToProcess");

  // The analytics key stays with its request: the CRM lookup of the same provider goes without it.
  withCrmIntegration();
  run(repo->getCallerDataFromCRM("380973759477"));
  EXPECT_FALSE(service->requests("/rpc/platform", "getCallerDataFromCRM").back()["headers"].contains("apikey"));
  settings->clear();
  run(repo->getZVXInsideInfo("GA1"));
  EXPECT_EQ(service->requests("/rpc/analytics").back()["params"]["periodInDays"], "7")
      << "no stored settings: their defaults";
}

// --- Call history ---

TEST_F(ContactsService, CallsListAndMissedCallsWithTheirPeriodsInLocalTime) {
  CallHistoryRepository repo(users, settings, std::make_shared<CallHistoryDataProvider>());
  const QList<MyCall> mine = run(repo.getMyCallsList());
  ASSERT_EQ(mine.size(), 25);
  // The times are compared as text, which gives the order in time because the format runs from the
  // year down to the second.
  for (int i = 1; i < mine.size(); ++i) EXPECT_GE(mine[i - 1].calldate, mine[i].calldate);
  const auto named = std::count_if(mine.begin(), mine.end(), [](const MyCall& c) { return !c.clientName.isEmpty() && c.zvotlContactId; });
  EXPECT_GT(named, 15) << "the calls' numbers belong to clients";
  const json q = service->requests("/api/calls/list")[0]["query"];
  // The period's first calendar day, as the missed calls count it: today and the six days before.
  EXPECT_EQ(q["from"], str(QDate::currentDate().addDays(-6).toString("yyyy-MM-dd")));
  EXPECT_EQ(q["filters"], "employee_number=101");
  // The calls list is a REST request that carries the key in its query, while the reports request
  // below sends it in a header.
  EXPECT_EQ(q["auth-key"], "local-kong-1001");
  EXPECT_EQ(q["limit"], "25");
  EXPECT_EQ(q["order"], "calldate desc");
  EXPECT_FALSE(service->requests("/api/calls/list")[0]["headers"].contains("apikey"));

  const QList<MissedCall> missed = run(repo.getMissedCallsList());
  EXPECT_FALSE(missed.isEmpty());
  for (const MissedCall& m : missed) EXPECT_NE(m.disposition, "ANSWERED");
  const json sent = service->requests("/rpc/reports", "getDataForMissedCallsForZVX");
  ASSERT_EQ(sent.size(), 1u);
  // The period of 7 days covers whole local days: from midnight six days ago to 23:59:59 today,
  // both in seconds. Counting back 7 days instead of 6 would add an eighth calendar day.
  const qint64 start = QDateTime(QDate::currentDate().addDays(-6), QTime(0, 0)).toSecsSinceEpoch();
  const qint64 end = QDateTime(QDate::currentDate(), QTime(23, 59, 59)).toSecsSinceEpoch();
  EXPECT_EQ(sent[0]["params"], (json{{"projectId", 1001}, {"userId", 501}, {"date", {start, end}},
                                     {"orderBy", {{"column", "calldate"}, {"direction", "DESC"}}}, {"limit", {0, 25}}}));
  EXPECT_EQ(sent[0]["headers"]["apikey"], "local-kong-1001");

  // The settings apply from the next fetch.
  Settings s = *settings->getSettings();
  // The default limit of 25 would cap the list and hide the effect of the period. With 200
  // allowed, the week holds more than 100 calls and can be compared with a single day.
  s.callHistorySettings.callsLimit = "200";
  settings->setSettings(s);
  const QList<MyCall> week = run(repo.getMyCallsList());
  s.callHistorySettings.periodInDays = "1";
  settings->setSettings(s);
  const QList<MyCall> day = run(repo.getMyCallsList());
  EXPECT_GT(week.size(), 100);
  EXPECT_LT(day.size(), week.size());
  // A period of one day is today, in the calls list as in the missed calls.
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // Index 2 is the third calls request of this test, the one sent after the period was set to "1".
  // Today counts as the first day, so no day is subtracted.
  EXPECT_EQ(service->requests("/api/calls/list")[2]["query"]["from"], str(today));
  for (const MyCall& c : day) EXPECT_GE(c.calldate, today);
  EXPECT_EQ(service->requests("/rpc/reports").size(), 1u) << "the key of the reports request did not travel further";
}

TEST_F(ContactsService, BadAnswersGiveClearErrorsAndKeepTheReadableCalls) {
  // A readable record that the cases below copy and damage. Its contact id is a number, which this
  // list accepts, unlike the missed calls at the end of the test.
  const json good = {{"client_id", ""}, {"calldate", "2026-12-15 10:00:00"}, {"caller", "380971112233"}, {"dst", "101"},
                     {"disposition", "ANSWERED"}, {"billsec", 12}, {"call_type", "in"}, {"client_name", ""}, {"zvotl_contact_id", 0}};
  json badDate = good;
  badDate["calldate"] = "the day before";
  json noDate = good;
  noDate.erase("calldate");
  struct Case {
    const char* what;
    json rule;
    QString kind;  // empty: answers
    qsizetype size;
  };
  // Damage to one field costs only that field: all four calls are returned, even the two without a
  // usable time. Damage to the answer as a whole becomes a failure whose kind names the cause.
  const std::vector<Case> cases = {
      {"one bad calldate, one missing: shown without their time", {{"json", {good, badDate, noDate, good}}}, "", 4},
      {"truncated JSON", {{"body", "[{\"calldate\": \"2026-"}}, "UnexpectedError", 0},
      {"status 500", {{"status", 500}}, "InternalServerError", 0},
      {"an error answer", {{"json", {{"error", {{"message", "Denied"}}}}}}, "ErrorResponse", 0},
      {"an object, not a list", {{"json", json::object({{"calls", 5}})}}, "UnableToProcess", 0},
      {"no answer in time", {{"delayMs", 5000}}, "ReceiveTimeout", 0},
  };
  for (const Case& c : cases) {
    service->clearRules();
    json rule = c.rule;
    rule["path"] = "/api/calls/list";
    service->addRule(rule);
    // A new provider for each case keeps the short timeout of the last one away from the others,
    // and a new repository starts with an empty cache, so the cached read has to ask the service.
    auto provider = std::make_shared<CallHistoryDataProvider>();
    // The limit of 1000 ms lies well below the 5000 ms the service waits, so the timeout decides
    // the outcome.
    if (c.rule.contains("delayMs")) provider->apiClient().setRequestTimeout(1000);
    CallHistoryRepository repo(users, settings, provider);
    QString kind;
    qsizetype size = 0;
    try {
      size = run(repo.getCachedMyCallsList()).size();
    } catch (const ApiException& e) {
      kind = QString::fromLatin1(e.kind());
    }
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
  }
  service->clearRules();
  // The record has a numeric contact id where the missed calls expect another type. It is the only
  // entry, so skipping it leaves an empty list and no failure.
  service->addRule({{"path", "/rpc/reports"}, {"result", {{{"calldate", "2026-12-15 10:00:00"}, {"zvotl_contact_id", 5}}}}});
  CallHistoryRepository repo(users, settings, std::make_shared<CallHistoryDataProvider>());
  EXPECT_TRUE(run(repo.getMissedCallsList()).isEmpty()) << "a missed call with a numeric contact id is skipped";
  users->clear();
  EXPECT_EQ(failureKind([&] { run(repo.getMyCallsList()); }), "UnauthorizedRequest");
}

// Every provider of these repositories ends its requests after a bounded time,
// on the JSON-RPC road as on the REST one, the mini-CRM login included.
TEST_F(ContactsService, EveryRequestEndsAfterABoundedTime) {
  const std::vector<std::pair<const char*, std::shared_ptr<APIDataProvider>>> providers = {
      {"mini-CRM", crmProvider},
      {"staff", std::make_shared<EmployeesAPIDataProvider>()},
      {"departments", std::make_shared<DepartmentsDataProvider>()},
      {"visitor insight", std::make_shared<InsideInfoAPIDataProvider>()},
      {"call history", std::make_shared<CallHistoryDataProvider>()},
      {"visitors on site", std::make_shared<ClientsOnSiteDataProvider>()},
  };
  // The loop checks the limits the providers are created with, so it has to run before the shorter
  // ones are set below. A value of zero or less would not count as a limit.
  for (const auto& [what, p] : providers) {
    EXPECT_GT(p->apiClient().requestTimeout(), 0) << what;
    EXPECT_LE(p->apiClient().requestTimeout(), BoundedAPIDataProvider::kRequestTimeoutMs) << what;
  }
  struct Case {
    const char* what;
    const char* path;
    std::function<void()> call;
  };
  auto visitorsProvider = std::make_shared<ClientsOnSiteDataProvider>();
  visitorsProvider->apiClient().setRequestTimeout(1000);
  ClientsOnSiteRepository visitors(users, visitorsProvider);
  // Set on the shared provider, whose client also sends the login, so the same limit applies
  // there.
  crmProvider->apiClient().setRequestTimeout(1000);
  crmProvider->apiClient().setBackOffSleeper([](int) -> QCoro::Task<> { co_return; });
  MiniCrmRepository crm(users, crmProvider);
  // The second call never gets as far as the client: no token is stored yet, so it waits for the
  // delayed login and must fail with that login's timeout.
  const std::vector<Case> cases = {
      {"visitors on site (JSON-RPC)", "/rpc/platform", [&] { run(visitors.getClientsOnSiteList()); }},
      {"mini-CRM login", "/minicrm/login", [&] { run(crm.getClientById("1")); }},
  };
  for (const Case& c : cases) {
    service->clearRules();
    service->addRule({{"path", c.path}, {"delayMs", 5000}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureKind(c.call), "ReceiveTimeout") << c.what;
    // Under 4000 ms the call cannot have waited for the answer, which comes after 5000; the rest
    // above the 1000 ms limit is room for a slow machine.
    EXPECT_LT(clock.elapsed(), 4000) << c.what;
  }
}

// --- Visitors on site ---

TEST_F(ContactsService, VisitorsOnSiteFilledAndEmpty) {
  ClientsOnSiteRepository repo(users, std::make_shared<ClientsOnSiteDataProvider>());
  const QList<ClientOnSite> now = run(repo.getClientsOnSiteList());
  ASSERT_EQ(now.size(), 5);
  const json served = fixture("visitors")["onSite"];
  // The name can come under either of two keys, "fio" for the first visitor and "fullName" for the
  // second; both must end up in the same field.
  EXPECT_EQ(now[0].name, QString::fromStdString(served["visitor_1"]["fio"].get<std::string>()));
  EXPECT_EQ(now[1].name, QString::fromStdString(served["visitor_2"]["fullName"].get<std::string>()));
  EXPECT_EQ(now[4].name, "");
  // A visitor without a name is titled by the formatted userfield, so the list has no blank row.
  EXPECT_EQ(now[4].getClientTitle(), TransformerHelper::prettyDirectionTransformer(now[4].userfield));
  EXPECT_LE(std::abs(now[0].calldate.secsTo(QDateTime::currentDateTime()) - 300), 5);
  EXPECT_EQ(now[3].zvotlContactId, std::nullopt);
  EXPECT_EQ(service->requests("/rpc/platform", "getRealtimeUsers")[0]["params"], (json{{"projectId", 1001}}));

  // An empty object, an empty list and null all mean that nobody is on the site, and none of them
  // is a failure.
  for (const json& empty : {json::object(), json::array(), json(nullptr)}) {
    service->clearRules();
    service->addRule({{"path", "/rpc/platform"}, {"result", empty}});
    EXPECT_TRUE(run(repo.getClientsOnSiteList()).isEmpty()) << empty.dump();
  }
  json partly = served;
  // This entry is no visitor, and the loop below edits each remaining entry as an object, so it
  // has to go first.
  partly.erase("_comment");
  for (auto& [key, v] : partly.items()) {
    v.erase("calldateAgo");
    v["calldate"] = "1700000000";
  }
  // One of the five visitors loses its client_id and is skipped; the other four, now with a
  // calldate given as text, are still read.
  partly["visitor_2"].erase("client_id");
  service->clearRules();
  service->addRule({{"path", "/rpc/platform"}, {"result", partly}});
  EXPECT_EQ(run(repo.getClientsOnSiteList()).size(), 4);
}

// Last: switches debug logging on for the process.
TEST_F(ContactsService, NothingSecretInTheLogAndNumbersOnlyAtDebugLevel) {
  // Made before any repository is used, so that its offset lies ahead of everything this test
  // causes to be logged.
  const DebugLog debugLog;

  withCrmIntegration();
  auto repo = book();
  auto info = insideInfo();
  CallHistoryRepository calls(users, settings, std::make_shared<CallHistoryDataProvider>());
  // These calls send the token and the keys and handle names and numbers on each road, which gives
  // the log the chance to contain them. The failing calls further down do the same for the error
  // lines.
  run(repo->getContactBookData(QStringLiteral("Олена")));
  run(info->getZVXInsideInfo("GA1.2.1000001.1700000001"));
  run(calls.getMyCallsList());
  run(calls.getMissedCallsList());
  TextFieldData f;
  f.controller->text = "+380 50 999 88 77";
  f.isNew = true;
  run(repo->saveClient({f}, std::nullopt, QStringLiteral("Таємна Особа")));
  // Failing requests write error lines.
  service->addRule({{"path", "/minicrm/contacts"}, {"status", 500}});
  service->addRule({{"path", "/rpc/platform"}, {"status", 500}});
  repo->miniCrmProvider().apiClient().setBackOffSleeper([](int) -> QCoro::Task<> { co_return; });
  EXPECT_ANY_THROW(run(repo->getContactBookData(QStringLiteral("Таємна"))));
  EXPECT_ANY_THROW(run(repo->saveClient({f}, std::nullopt, QStringLiteral("Таємна Особа"))));
  EXPECT_ANY_THROW(run(info->getCallerDataFromCRM("+380 50 999 88 77")));

  const QString log = debugLog.sinceStart();
  // Without this check an empty or unreadable log would pass all the checks below, as they only
  // look for absent texts.
  ASSERT_TRUE(log.contains("getClientsList")) << "the log was written";
  // Tokens and keys are forbidden at each level, so the whole log is searched for them.
  for (const QString& secret : {token(), QStringLiteral("local-minicrm-token"), QStringLiteral("local-kong-1001")})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
  // Names and numbers are forbidden in error and warning lines only; the other levels are skipped.
  // The texts are searched in several forms, because a number may be logged as typed or cleared
  // and a search text may appear encoded inside a URL.
  for (const QString& line : log.split(u'\n')) {
    if (!line.contains(QStringLiteral("[E]")) && !line.contains(QStringLiteral("[W]"))) continue;
    for (const QString& personal : {QStringLiteral("Таємна"), QStringLiteral("380509998877"), QStringLiteral("999 88 77"),
                                    QStringLiteral("%D0%A2"), QStringLiteral("Олена")})
      EXPECT_FALSE(line.contains(personal)) << line.toStdString();
  }
}

// A null where a text is expected costs only its own part of the book, and
// the log names the field: an account the service sends without a mini-CRM
// token ("apiToken": null, as demo accounts 1002-1004) loads the staff and
// departments without clients; a client with a null field is skipped.
// Last with the test below: switches debug logging on for the process.
TEST_F(ContactsService, ANullWhereATextIsExpectedCostsOnlyItsPartOfTheBook) {
  const DebugLog debugLog;
  {
    SCOPED_TRACE("no mini-CRM token");
    User u = demoUser();
    // Makes sure that the reset below really takes something away; otherwise the block would test
    // the ordinary user.
    EXPECT_TRUE(u.apiToken.has_value());
    u.apiToken.reset();
    users->setUser(u);
    auto repo = book();
    const ContactBook b = run(repo->getContactBookData());
    EXPECT_TRUE(b.clientsData.clients.isEmpty());
    // Without a token there are no clients and also no further page, or scrolling would keep
    // asking for more.
    EXPECT_FALSE(b.clientsData.hasMore());
    EXPECT_FALSE(b.employees.isEmpty());
    EXPECT_FALSE(b.departments.isEmpty());
    EXPECT_EQ(logins(), 0u);
    EXPECT_TRUE(contactsRequests().empty());
    EXPECT_TRUE(debugLog.sinceStart().contains(QStringLiteral("\"apiToken\" is null")));
    // Gives the user the token back, as the second block needs the clients to load.
    users->setUser(demoUser());
  }
  {
    SCOPED_TRACE("a client with a null name, one with a null direction value");
    json page = fixture("minicrm")["clients"];
    json members = json::array();
    for (int i = 0; i < 12; ++i) members.push_back(page[i]);
    // Two nulls at different depths: a name belongs to the client itself, a direction value to one
    // entry of a client. Of the 12 clients only the one without a name is lost, which leaves 11.
    members[3]["fullName"] = nullptr;
    members[7]["contactDirections"][0]["value"] = nullptr;
    service->addRule({{"path", "/minicrm/contacts"}, {"times", 1},
                      {"json", {{"hydra:totalItems", 12}, {"hydra:member", members}, {"hydra:view", {{"@id", "/api/contacts?page=1"}}}}}});
    auto repo = book();
    const ContactBook b = run(repo->getContactBookData());
    // The client with the null name goes; the null direction costs its client only that direction.
    EXPECT_EQ(b.clientsData.clients.size(), 11);
    EXPECT_FALSE(b.employees.isEmpty());
    // The log must name both fields, including the direction whose client was kept, since the book
    // itself shows no sign of that loss.
    const QString log = debugLog.sinceStart();
    EXPECT_TRUE(log.contains(QStringLiteral("type 'Null' is not a subtype of type 'String' of \"fullName\""))) << log.right(2000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("type 'Null' is not a subtype of type 'String' of \"value\""))) << log.right(2000).toStdString();
  }
}
