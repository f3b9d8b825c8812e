// The contacts, CRM and call-history records read from the service's JSON:
// what each keeps, what fails, what is skipped, and their derived values.
#include <gtest/gtest.h>

#include <QDateTime>

#include "api/api_exception.h"
#include "app/app_config.h"
#include "i18n/i18n.h"
#include "models/call_records.h"
#include "models/client.h"
#include "models/client_on_site.h"
#include "models/crm_call_data.h"
#include "models/crm_entity.h"
#include "models/employee.h"
#include "models/inside_info.h"
#include "services/transformer_helper.h"

using json = nlohmann::ordered_json;

namespace {

// The iri is derived from the id, so a test can predict it: id 2 gives
// "/api/contact_directions/2".
json direction(qint64 id, const char* type, const char* value, const char* name = "work") {
  return {{"@id", "/api/contact_directions/" + std::to_string(id)}, {"@type", "ContactDirections"}, {"id", id},
          {"type", type}, {"name", name}, {"value", value}, {"deleted", false}};
}

// A readable client with the required keys in place, from which tests erase or replace single
// keys. contactLink is an empty text and leadLink is null on purpose, because the two must stay
// distinct after reading.
json client(json directions, json organizations = json::array()) {
  return {{"@id", "/api/contacts/7"}, {"@type", "Contact"}, {"id", 7}, {"projectId", 1001}, {"fullName", "Ірина Бондаренко"},
          {"contactLink", ""}, {"leadLink", nullptr}, {"googleClientId", "GA1.2.3"}, {"contactDirections", directions},
          {"organizations", organizations}};
}

json organization(qint64 id, const char* name) {
  return {{"@type", "Organization"}, {"@id", "/api/organizations/" + std::to_string(id)}, {"id", id}, {"projectId", 1001},
          {"name", name}, {"deleted", false}, {"externalId", nullptr}};
}

// Turns the outcome of a read into a text that can be compared: "read" when nothing is thrown,
// otherwise the kind that ApiException assigns. The conversion sits inside the catch block because
// std::current_exception() is null outside it.
QString kindOf(const std::function<void()>& read) {
  try {
    read();
  } catch (...) {
    return QString::fromLatin1(ApiException::handleException(std::current_exception())->kind());
  }
  return QStringLiteral("read");
}

// A new phone without an iri, whose value is its id as text, so entries are easy to tell apart by
// number.
ClientContact phone(qint64 id) { return ClientContact{std::nullopt, id, ClientContactType::phone, "work", QString::number(id), true}; }

}  // namespace

TEST(ContactRecords, DirectionsAreSortedByTypeAndUnreadableOnesSkipped) {
  // Of six directions three are kept. "Email" and "email" both land in emails, so the type is
  // matched without regard to case. UNKNOWN and fax are skipped, and the last one is skipped
  // although its type is phone, because its other keys are missing.
  const Client c = Client::fromJson(client({direction(1, "phone", "+380 97 111 22 33"), direction(2, "Email", "a@x.ua"),
                                            direction(3, "email", "b@x.ua"), direction(4, "UNKNOWN", "?"),
                                            direction(5, "fax", "+380 44 000"), json{{"id", 6}, {"type", "phone"}}}));
  EXPECT_EQ(c.contactDirections.phones->size(), 1);
  EXPECT_EQ(c.contactDirections.emails->size(), 2);
  EXPECT_TRUE(c.contactDirections.messengers->isEmpty());
  EXPECT_EQ(c.contactDirections.emails->at(0).iri, "/api/contact_directions/2");
  EXPECT_EQ(c.fullName, "Ірина Бондаренко");
  // A null link is read as no value, while the empty contactLink below stays an empty text.
  EXPECT_EQ(c.leadLink, std::nullopt);
  EXPECT_EQ(c.contactLink, "");
  EXPECT_EQ(c.id, 7);

  // A required key missing or of another type fails the client as "Unable to process the data".
  for (const char* key : {"@id", "@type", "projectId", "fullName", "contactDirections", "organizations"}) {
    json broken = client(json::array());
    broken.erase(key);
    EXPECT_EQ(kindOf([&] { Client::fromJson(broken); }), "UnableToProcess") << key;
  }
  json wrong = client(json::array());
  // Types are not converted: the text "7" is not taken for the number 7.
  wrong["id"] = "7";
  EXPECT_EQ(kindOf([&] { Client::fromJson(wrong); }), "UnableToProcess");
  // Organizations are stricter than directions. One that cannot be read fails the whole client,
  // where a bad direction is just left out.
  EXPECT_EQ(kindOf([&] { Client::fromJson(client(json::array(), json::array({{{"name", "no ids"}}}))); }), "UnableToProcess");
}

TEST(ContactRecords, GettersCopiesAndTheFivePhoneLimit) {
  const Client emailsOnly = Client::fromJson(client({direction(2, "email", "a@x.ua"), direction(3, "email", "b@x.ua")}));
  EXPECT_FALSE(emailsOnly.hasPhone());
  // Without phones the main contact falls back to the first e-mail, while getMainPhone does not
  // and returns nothing.
  EXPECT_TRUE(emailsOnly.hasMainContact());
  EXPECT_EQ(emailsOnly.mainContact()->value, "a@x.ua");
  EXPECT_EQ(emailsOnly.getMainPhone(), std::nullopt);

  Client four = Client::fromJson(client(json::array()));
  for (int i = 1; i <= 4; ++i) four.contactDirections.phones->append(phone(i));
  const Client five = Client::addNewContact(four, phone(5), ClientContactType::phone);
  EXPECT_EQ(five.contactDirections.phones->size(), 5);
  EXPECT_EQ(four.contactDirections.phones->size(), 4) << "the given client keeps its own lists";
  // A sixth phone is dropped silently: the returned client still has five and nothing is thrown.
  const Client still = Client::addNewContact(five, phone(6), ClientContactType::phone);
  EXPECT_EQ(still.contactDirections.phones->size(), 5);

  // Ids are looked up within the given type. Phone 3 exists in this client, but an e-mail removal
  // with id 3 does not touch it.
  const ClientContacts removed = ClientContacts::removeDirection(five.contactDirections, ClientContactType::email, 3);
  EXPECT_EQ(removed.phones->size(), 5) << "an e-mail removal leaves a phone of that id";
  const ClientContacts noPhone3 = ClientContacts::removeDirection(five.contactDirections, ClientContactType::phone, 3);
  EXPECT_EQ(noPhone3.phones->size(), 4);
  EXPECT_EQ(five.contactDirections.phones->size(), 5) << "removal works on copies";

  const Client made = Client::newClientFromTemplate(phone(9), "Nowy", QStringLiteral("GA1.2.9"), 1001);
  // A missing id together with an empty iri is how a client that has not been stored yet looks.
  EXPECT_EQ(made.id, std::nullopt);
  EXPECT_EQ(made.iri, "");
  EXPECT_EQ(made.contactDirections.phones->size(), 1);
  EXPECT_EQ(made.dealLink, "");
  EXPECT_EQ(made.responsible, std::nullopt);

  Organizations orgs{{Organization::fromJson(organization(1, "A")), Organization::fromJson(organization(2, "B"))}};
  EXPECT_EQ(orgs.getNames(), "A, B");
  EXPECT_EQ(Organizations{}.getNames(), "");
}

TEST(ContactRecords, SaveEntriesSayOnlyWhatChanged) {
  // Builds one editor field and returns its save entry as text. The id 5 set here does not show in
  // any expected entry; a stored direction is identified by its iri instead.
  auto field = [](bool isNew, std::optional<QString> initial, QString text, std::optional<QString> iri) {
    TextFieldData f;
    f.controller->text = std::move(text);
    f.id = 5;
    f.type = ClientContactType::email;
    f.name = "work";
    f.isNew = isNew;
    f.initialValue = std::move(initial);
    f.iri = std::move(iri);
    return f.toJson().dump();
  };
  const std::optional<QString> iri = QStringLiteral("/api/contact_directions/5");
  EXPECT_EQ(field(false, "a@x.ua", "a@x.ua", iri), R"({"@id":"/api/contact_directions/5"})");
  EXPECT_EQ(field(false, "a@x.ua", "b@x.ua", iri), R"({"value":"b@x.ua","@id":"/api/contact_directions/5"})");
  // A new direction has no iri to point to, so it carries value, name and both type keys. The key
  // order is part of the comparison.
  EXPECT_EQ(field(true, std::nullopt, "c@x.ua", std::nullopt),
            R"({"value":"c@x.ua","name":"work","@type":"ContactDirections","type":"email"})");
  // Not new, unchanged and without an iri: neither value, name nor "@id" is written, which leaves
  // the two type keys.
  EXPECT_EQ(field(false, "a@x.ua", "a@x.ua", std::nullopt), R"({"@type":"ContactDirections","type":"email"})");
}

TEST(ContactRecords, EmployeesAndDepartmentsFilterLocally) {
  auto employee = [](const char* id, bool online, const char* fio, const char* ext, json deps) {
    // The last argument, 7001, is the current user's staff id as a number. It is matched with the
    // text staffId, which makes the first employee isMe.
    return Employee::fromJson({{"staffId", id}, {"status", online}, {"fio", fio}, {"email", std::string(id) + "@demo.local"},
                               {"lumoId", nullptr}, {"extensionNumber", ext},
                               {"directions", {{"main", {{{"direction", ext}, {"type", "sip"}}}}, {"additional", json::array()}}},
                               {"departments", deps}},
                              7001);
  };
  ContactBook book;
  // The three differ in what the filters look at: 7002 is offline and has no department, and the
  // other two are online in different departments.
  book.employees = {employee("7001", true, "Olena Demo", "101", {"11"}), employee("7002", false, "Тарас Демо", "102", json::array()),
                    employee("7003", true, "Mariia Demo", "203", {"12"})};
  book.departments = {Department::fromJson({{"id", "11"}, {"name", "Sales"}, {"project_id", "1001"}, {"extension_number", "500"}}),
                      Department::fromJson({{"id", "12"}, {"name", "Підтримка"}, {"project_id", "1001"}, {"extension_number", "501"}})};
  EXPECT_TRUE(book.employees[0].isMe);
  EXPECT_FALSE(book.employees[1].isMe);
  // Joins the staff ids in list order, so a comparison also checks that filtering keeps the order
  // of the book.
  auto ids = [](const QList<Employee>& list) {
    QStringList out;
    for (const auto& e : list) out << e.staffId;
    return out.join(u',');
  };
  struct Case {
    QString search;
    bool online;
    QSet<QString> deps;
    QString expected;
  };
  // The search ignores case in Latin and Cyrillic and covers name, extension and e-mail: "20"
  // finds extension 203, "7003@demo" an address. The department key "none" selects employees
  // without a department, and several keys are combined as a union. In the last row "demo" matches
  // all three through their addresses, the online filter drops 7002 and department 11 leaves 7001.
  for (const Case& c : std::vector<Case>{{"", false, {}, "7001,7002,7003"},
                                         {"OLENA", false, {}, "7001"},
                                         {"ТАРАС", false, {}, "7002"},
                                         {"20", false, {}, "7003"},
                                         {"7003@demo", false, {}, "7003"},
                                         {"", true, {}, "7001,7003"},
                                         {"", false, {"none"}, "7002"},
                                         {"", false, {"none", "12"}, "7002,7003"},
                                         {"demo", true, {"11"}, "7001"}})
    EXPECT_EQ(ids(book.getEmployees(c.search, c.online, c.deps)), c.expected) << c.search.toStdString();
  // Departments are searched by name without regard to case and by extension number, so "50"
  // matches both 500 and 501.
  EXPECT_EQ(book.getDepartment("підт").size(), 1);
  EXPECT_EQ(book.getDepartment("50").size(), 2);
  EXPECT_EQ(book.getDepartment().size(), 2);
  EXPECT_EQ(kindOf([&] { employee("1", true, "x", "1", {11}); }), "UnableToProcess") << "department ids are texts";
}

TEST(CrmCallData, ReadsFromTheFirstPresentKey) {
  struct Case {
    json in;
    QString first, contact;
    std::optional<QString> name;
  };
  // A key that is present wins even when it is empty: firstName "" hides fullName "Ann", and no
  // client name results. A null value does not count as present, so contact null falls through to
  // contactLink. Empty parts are left out of the client name, giving "Ann Lee". Blanks stay in
  // firstName but are trimmed from the client name, which is then an empty text and not a missing
  // one.
  const std::vector<Case> cases = {
      {json::object(), "", "", std::nullopt},
      {{{"fullName", "Зоряна Литвин"}}, "Зоряна Литвин", "", "Зоряна Литвин"},
      {{{"firstName", ""}, {"fullName", "Ann"}}, "", "", std::nullopt},
      {{{"contact", nullptr}, {"contactLink", "https://crm/c/1"}}, "", "https://crm/c/1", std::nullopt},
      {{{"firstName", "Ann"}, {"patronymic", ""}, {"lastName", "Lee"}}, "Ann", "", "Ann Lee"},
      {{{"firstName", "   "}}, "   ", "", ""},
  };
  for (const Case& c : cases) {
    const CRMCallData d = CRMCallData::fromJson(c.in);
    EXPECT_EQ(d.firstName, c.first) << c.in.dump();
    EXPECT_EQ(d.contactLink, c.contact) << c.in.dump();
    EXPECT_EQ(d.getClientName(), c.name) << c.in.dump();
  }
  const CRMCallData empty = CRMCallData::fromJson(json::object());
  EXPECT_EQ(empty, CRMCallData{});
  EXPECT_EQ(empty.getOrganizationsNames(), "");

  auto names = [](json orgs) { return CRMCallData::fromJson({{"organizations", orgs}}).getOrganizationsNames(); };
  EXPECT_EQ(names({organization(1, "A"), organization(2, "B")}), "A, B");
  // The separator depends on what has been gathered so far. An empty first name adds nothing, so
  // the result is "B", while an empty name after "A" still brings its separator, giving "A, ".
  EXPECT_EQ(names({organization(1, ""), organization(2, "B")}), "B");
  EXPECT_EQ(names({organization(1, "A"), organization(2, "")}), "A, ");

  // Each record has one value of the wrong type: a text id, a numeric link, a text flag and an
  // organization that is a number. None is converted, and each fails the whole record.
  for (const json& bad : {json{{"id", "5"}}, json{{"lead", 5}}, json{{"crmDataIsPresent", "yes"}}, json{{"organizations", {1}}}})
    EXPECT_EQ(kindOf([&] { CRMCallData::fromJson(bad); }), "UnableToProcess") << bad.dump();

  const CRMCallData full = CRMCallData::fromJson(
      {{"id", 5}, {"firstName", "Ann"}, {"contact", "c"}, {"deal", "d"}, {"lead", "l"}, {"organizations", {organization(1, "A")}}});
  // Empty link arguments mean "keep the old link", so the three links survive. The id is not
  // carried over unless it is given.
  const CRMCallData kept = full.copyWith("", "", "");
  EXPECT_EQ(kept.contactLink, "c");
  EXPECT_EQ(kept.dealLink, "d");
  EXPECT_EQ(kept.leadLink, "l");
  EXPECT_EQ(kept.id, std::nullopt);
  // The same rule holds for the optional fields: a null firstName keeps "Ann", and the
  // organizations stay because none are passed. Just the contact link and the flag change.
  const CRMCallData merged = full.copyWith("c2", "", "", {.firstName = QString(), .integrationIsActive = true});
  EXPECT_EQ(merged.contactLink, "c2");
  EXPECT_EQ(merged.firstName, "Ann");
  EXPECT_TRUE(merged.integrationIsActive);
  EXPECT_EQ(merged.organizations.size(), 1);
}

TEST(CrmEntities, ListAndMergeKeepTheTypeOrder) {
  // Writes each entity as type=link in list order, so one text comparison covers types, links and
  // order.
  auto types = [](const QList<std::shared_ptr<const CRMEntity>>& list) {
    QStringList out;
    for (const auto& e : list) out << crmEntityTypeName(e->type()) + u'=' + e->link();
    return out.join(u' ');
  };
  // One link is enough to get a list, and it ends with an extra entry whose link is empty. Deal is
  // placed first here just because no lead or contact is present.
  EXPECT_EQ(types(*CRMEntity::listFromCRMCallData(CRMCallData::fromJson({{"deal", "d"}}))), "Deal=d Vantix=");
  EXPECT_EQ(types(*CRMEntity::listFromCRMCallData(CRMCallData::fromJson({{"contact", "c"}, {"lead", "l"}}))),
            "Lead=l Contact=c Vantix=");
  // With no link at all the result is no list, not a list holding the closing entry alone.
  EXPECT_EQ(CRMEntity::listFromCRMCallData(CRMCallData{}), std::nullopt);
  const QList<std::shared_ptr<const CRMEntity>> older = {std::make_shared<CRMEntityLead>("l1"), std::make_shared<CRMEntityVantix>()};
  const QList<std::shared_ptr<const CRMEntity>> newer = {std::make_shared<CRMEntityDeal>("d"), std::make_shared<CRMEntityLead>("l2")};
  // Entities are matched by type. The newer lead l2 replaces l1, the deal is added, and the
  // closing entry, found in the older list alone, is kept. The result follows the type order, not
  // the order of either input, so the lead comes before the deal although newer has them the other
  // way round.
  EXPECT_EQ(types(CRMEntity::mergeEntities(older, newer)), "Lead=l2 Deal=d Vantix=");
  EXPECT_EQ(types(CRMEntity::mergeEntities(older, {})), "Lead=l1 Vantix=");
}

TEST(VisitorInsight, SessionsEventsAndTheEmptyRecord) {
  AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());  // the reports address of the links
  EXPECT_TRUE(InsideInfo::fromJson(json::object(), "1001", "GA1").isEmptyData());
  const json event = {{"type", "call"}, {"date", 1700000000}, {"callId", "1700.5"}};
  // The first event has a callId and the second does not, which decides whether a link can be
  // built for it.
  const json session = {{"sessionData", {event, {{"type", "call"}, {"date", 1700000100}}}},
                        {"summarySession", {{"dateOfSession", 1700000000}, {"geostation", "Kyiv"}}},
                        {"utmSession", {{"campaign", ""}, {"content", ""}, {"medium", ""}, {"referral", ""}, {"source", ""}, {"term", ""}}}};
  // Two copies of the good session, each without one key that a session needs. Together with the
  // text "junk" they give four entries, of which one can be read.
  json noDate = session;
  noDate["summarySession"].erase("dateOfSession");
  json noGeo = session;
  noGeo["summarySession"].erase("geostation");
  const InsideInfo info = InsideInfo::fromJson(
      {{"city", "Kyiv"}, {"totalCalls", 3}, {"allSessions", {session, noDate, noGeo, "junk"}}, {"topPageviews", json::array()}},
      "1001", "GA1.2.3");
  ASSERT_EQ(info.allSessions.size(), 1) << "the unreadable sessions are skipped";
  EXPECT_FALSE(info.isEmptyData());
  const SessionData& call = info.allSessions[0].sessionData[0];
  // The event has neither duration nor time, and -1 marks a value that was not sent, so it cannot
  // be confused with a real zero.
  EXPECT_EQ(call.duration, -1);
  EXPECT_EQ(call.time, -1);
  // The link joins the project id and client id passed to fromJson with the event's callId, which
  // is used for both uniqueId and linkedId. The check leaves out the start of the address because
  // that comes from the configured stage.
  EXPECT_TRUE(call.link.endsWith("call_log/1001/client-card?uniqueId=1700.5&linkedId=1700.5&clientId=GA1.2.3")) << call.link.toStdString();
  EXPECT_EQ(info.allSessions[0].sessionData[1].link, "");
  EXPECT_EQ(info.allSessions[0].getSessionDataByType(), std::nullopt);
  // A wrong type in the record itself fails everything, unlike an unreadable session, which is
  // dropped from its list.
  EXPECT_EQ(kindOf([] { InsideInfo::fromJson({{"totalCalls", "3"}}, "1", "x"); }), "UnableToProcess");
}

TEST(CallRecords, ReadingTypesAndTimes) {
  // Starts from a complete call and overwrites the given keys, so each check below shows just the
  // value it is about.
  auto my = [](json extra) {
    json j = {{"calldate", "2026-12-01 09:05:00"}, {"caller", "+380 97 111"}, {"dst", "101"}, {"call_type", "in"},
              {"disposition", "ANSWERED"}, {"billsec", 75}};
    for (auto& [k, v] : extra.items()) j[k] = v;
    return MyCall::fromJson(j);
  };
  // Zero stands for no contact and is read as a missing value, so later code need not treat 0 as
  // an id.
  EXPECT_EQ(my({{"zvotl_contact_id", 0}}).zvotlContactId, std::nullopt);
  EXPECT_EQ(my({{"zvotl_contact_id", 125}}).zvotlContactId, 125);
  EXPECT_EQ(my({{"caller", nullptr}}).caller, "");
  // The numeric client id is turned into text, whereas the contact id below is not converted from
  // text and fails the record.
  EXPECT_EQ(my({{"client_id", 42}}).clientId, "42");
  EXPECT_EQ(my({{"billsec", nullptr}}).billsec, 0);
  EXPECT_EQ(kindOf([&] { my({{"zvotl_contact_id", "125"}}); }), "UnableToProcess");
  // A date that does not read leaves the call in its list, without a time.
  for (const json& bad : {json(1700000000), json("yesterday"), json(nullptr)}) {
    EXPECT_EQ(kindOf([&] { my({{"calldate", bad}}); }), "read") << bad.dump();
    EXPECT_EQ(my({{"calldate", bad}}).getCallTime(), "") << bad.dump();
  }

  const MyCall out = my({{"call_type", "transitout"}});
  // For an outgoing call the other party is the number dialled, so getCallerNumber gives dst, 101,
  // and not caller.
  EXPECT_EQ(out.getCallType(), "outgoing");
  EXPECT_EQ(out.getCallerNumber(), "101");
  // Call types are compared with regard to case: "IN" is not recognised as "in" and ends up as
  // internal.
  EXPECT_EQ(my({{"call_type", "IN"}}).getCallType(), "internal");
  EXPECT_EQ(my({{"call_type", "callback"}}).getCallType(), "callback");
  // Everything but digits is removed, the plus sign included.
  EXPECT_EQ(my({}).getClearedPhoneNumber(), "38097111");
  EXPECT_FALSE(my({{"disposition", "PROPER"}}).isNotSuccessFullCall());
  EXPECT_TRUE(my({{"disposition", "NO ANSWER"}}).isNotSuccessFullCall());

  // Built from the current date because the text depends on it: a call from today shows just its
  // time, and an older one has the short local date in front.
  const QDateTime today(QDate::currentDate(), QTime(9, 5));
  const QDateTime yesterday = today.addDays(-1);
  EXPECT_EQ(my({{"calldate", today.toString("yyyy-MM-dd HH:mm:ss").toStdString()}}).getCallTime(), "09:05");
  EXPECT_EQ(my({{"calldate", yesterday.toString("yyyy-MM-dd HH:mm:ss").toStdString()}}).getCallTime(),
            i18n::locale().toString(yesterday.date(), QLocale::ShortFormat) + " 09:05");
  // The UTC text ends in Z. In a zone two hours ahead it says 07:05, and reading it without the
  // offset would show that instead of 09:05.
  EXPECT_EQ(my({{"calldate", today.toUTC().toString(Qt::ISODate).toStdString()}}).getCallTime(), "09:05") << "an offset is honoured";

  // A missed call carries its contact id as text, the reverse of MyCall, so the conversions below
  // differ from those above.
  auto missed = [](json contact) {
    return MissedCall::fromJson({{"calldate", "2026-12-01 09:05:00"}, {"client", "+48 601"}, {"zvotl_contact_id", contact},
                                 {"scheme_name", "Main line"}});
  };
  EXPECT_EQ(missed("0").zvotlContactId, std::nullopt);
  EXPECT_EQ(missed("125").zvotlContactId, 125);
  // A text that is not a number counts as no contact, just like "0", and the call is kept. A real
  // number, checked further down, fails the record.
  EXPECT_EQ(missed("abc").zvotlContactId, std::nullopt);
  EXPECT_EQ(missed("125").caller, "+48 601");
  EXPECT_EQ(kindOf([&] { missed(125); }), "UnableToProcess");
  EXPECT_EQ(kindOf([] { MissedCall::fromJson({{"calldate", "2026-12-01 09:05:00"}}); }), "UnableToProcess");
}

TEST(ClientsOnSite, TitlesTimesAndRequiredKeys) {
  // A visitor with the required keys filled and fio null. The given keys replace or extend these,
  // so a null passed in extra tests a key that is present without a value.
  auto visitor = [](json extra) {
    json j = {{"fio", nullptr}, {"userfield", "380971112233"}, {"pages", "a,b"}, {"current_page", "https://demo.local/"},
              {"calldate", "1700000000"}, {"client_id", "GA1"}, {"session_duration", 75}};
    for (auto& [k, v] : extra.items()) j[k] = v;
    return ClientOnSite::fromJson(j);
  };
  EXPECT_EQ(visitor({{"fullName", "Ann"}}).getClientTitle(), "Ann");
  // The title is taken from fio, then from fullName, and with neither from the phone number in
  // userfield.
  EXPECT_EQ(visitor({{"fio", "Зоя"}, {"fullName", "Ann"}}).getClientTitle(), "Зоя");
  EXPECT_EQ(visitor({}).getClientTitle(), TransformerHelper::prettyDirectionTransformer("380971112233")) << "the formatted number";
  EXPECT_NE(visitor({}).getClientTitle(), "380971112233");
  // calldate arrives as a text of seconds since the epoch, not as a formatted date.
  EXPECT_EQ(visitor({}).calldate, QDateTime::fromSecsSinceEpoch(1700000000));
  EXPECT_EQ(visitor({}).getDuration(), visitor({}).getDuration());
  // 75 seconds are one full minute and 15 seconds, so the text starts with the minutes padded to
  // two digits. The rest is left unchecked here.
  EXPECT_TRUE(visitor({}).getDuration().startsWith("01 ")) << visitor({}).getDuration().toStdString();
  EXPECT_EQ(visitor({{"zvotlContactId", 17}}).zvotlContactId, 17);
  // Null is not accepted for these keys, although fio may be null in the same record.
  for (const char* key : {"userfield", "pages", "current_page", "client_id", "session_duration"}) {
    EXPECT_EQ(kindOf([&] { visitor({{key, nullptr}}); }), "UnableToProcess") << key;
  }
  // A date text that is not a number fails the visitor, where MyCall keeps the call without a
  // time. Just the failure is checked, not its kind.
  EXPECT_NE(kindOf([&] { visitor({{"calldate", "soon"}}); }), "read");
}
