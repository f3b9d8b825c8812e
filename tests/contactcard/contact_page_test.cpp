// The contact action page's state machine and editor against the local
// service: create, edit, add to an existing client, the limit of five, the
// field checks, reloads, and forgetting a removed client's telephony data.
#include <gtest/gtest.h>

#include "../contacts/contacts_suite.h"
#include "bloc/contact_page_client_action/contact_page_client_action_args.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "bloc/contact_page_client_action/contact_page_editor.h"
#include "repositories/contact_book_repository.h"
#include "repositories/events_repository.h"
#include "repositories/telephony_data_store_repository.h"

using testing_support::run;
using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

std::string str(const QString& q) { return q.toStdString(); }

// Builds a direction that is not stored yet: isNew is true and no iri is set, so a save sends it
// as a full record instead of an "@id" reference. The id is local to the page and the editor; 77
// or 901 does not turn up in the bodies the tests expect.
ClientContact newPhone(qint64 id, const QString& value) {
  ClientContact c;
  c.id = id;
  c.type = ClientContactType::phone;
  c.name = QStringLiteral("work");
  c.value = value;
  c.isNew = true;
  return c;
}

// Key order matters here, because the tests compare dumped text and ordered_json keeps insertion
// order. The name is fixed to "work", which the expected bodies also need for directions created
// by the editor's add button.
json newDirection(const char* value, const char* type = "phone") {
  return {{"value", value}, {"name", "work"}, {"@type", "ContactDirections"}, {"type", type}};
}

// Fixture that plays the part of the page's widgets. The machine in page owns the client being
// shown, while editor owns the typed texts and the full name, so each add or removal has to reach
// both. A test opens a page with one of the three argument types, changes it through the helpers,
// saves, and then compares the last request the local service recorded.
class ContactPage : public ContactsSuite {
 protected:
  void SetUp() override {
    ContactsSuite::SetUp();
    crm = std::make_unique<ContactBookRepository>(users, std::make_shared<EmployeesAPIDataProvider>(),
                                                  std::make_shared<DepartmentsDataProvider>(),
                                                  std::make_shared<MiniCrmAPIDataProvider>());
    // Back-off pauses end at once, so a test that makes requests fail, such as the one with the
    // status 500 rule, does not use up its wait limit on real delays.
    crm->miniCrmProvider().apiClient().setBackOffSleeper([](int) -> QCoro::Task<> { co_return; });
    events = std::make_unique<EventsRepository>(users);
  }
  void TearDown() override {
    // The page works with references to crm and events, so it is closed and destroyed before the
    // base fixture is torn down. The check is needed because several tests and createStored leave
    // page null.
    if (page) page->close();
    page.reset();
    ContactsSuite::TearDown();
  }

  // Opens the page's machine as the page does, and waits for its first state after loading.
  void open(const ContactPageClientActionArgs& args) {
    // The editor is not reset here. A test that opens a second page and goes on to use the editor
    // must first close the old page and assign an empty editor, or fields of the previous client
    // would remain.
    page = std::make_unique<ContactPageClientActionBloc>(contactPageContactId(args), *events, *crm);
    // The contactPage helpers turn create, edit and add arguments into one common load event, so
    // the three kinds of page start through the same path.
    page->add<ContactPageClientActionLoadEvent>(crm.get(), contactPageIsDisabledSave(args),
                                                contactPageBaseArgs(args).crmIntegrationExists, contactPageClient(args),
                                                contactPageContact(args));
    // A failed ASSERT leaves this helper but not the calling test, which is why callers check
    // page->loaded() again before they use shown().
    ASSERT_TRUE(waitSettled());
    // A failed load also counts as settled, and then loaded() is null. The editor is filled just
    // for a loaded client: first the name, then one field for each direction.
    if (page->loaded()) {
      editor.takeFullName(shown());
      editor.sync(shown());
    }
  }
  bool waitSettled() {
    // Any state other than loading passes, including the one from before a reload has begun. After
    // onOnline() a test must therefore first see the new request arrive and call this afterwards.
    return waitUntil([&] { return !page->stateIs<ContactPageClientActionLoadingState>(); }, 10000);
  }
  // Needs a loaded state, since the pointer is dereferenced unchecked. The reference belongs to
  // the current state, so tests copy the client or direction they want to compare after a later
  // event.
  const Client& shown() const { return page->loaded()->client; }
  // The page's add button: the machine's event and the editor's record.
  qint64 addDirection(ClientContactType type, const QString& text) {
    // The editor creates the record first and the same record goes to the machine, so both sides
    // know the direction by one id.
    const ClientContact c = editor.addDirection(type);
    page->add<ContactPageClientActionAddNewDirectionEvent>(c);
    // fieldsForSave leaves out fields whose direction the client does not show. With one stored
    // phone and one just added, it gives 1 of 2 fields until the machine has handled the event,
    // then 2 of 2. A stale field in the editor would keep the sizes apart and let this wait run
    // out.
    EXPECT_TRUE(waitUntil([&] { return page->loaded() && editor.fieldsForSave(shown()).size() == editor.fields().size(); }));
    EXPECT_TRUE(editor.isSaveDisabled(shown(), true));
    // Stands for typing: the text is stored in the field and checked. An empty text leaves the
    // field failed, which keeps Save disabled until a later validate with the returned id.
    editor.validate(c.id, text);
    return c.id;
  }
  // Does not wait for the machine. The editor forgets the field at once, while the shown client
  // changes when the event is handled, so callers wait for the shown list before they save.
  void removeDirection(qint64 id, ClientContactType type) {
    page->add<ContactPageClientActionRemoveDirectionEvent>(id, type);
    editor.removeDirection(id);
  }
  Client save() {
    EXPECT_FALSE(editor.isSaveDisabled(shown()));
    // The fields are limited to directions still shown, and the name comes from the editor because
    // the shown client still has the loaded one. A client without an id is created with POST, one
    // with an id is updated with PUT.
    page->add<ContactPageClientActionSaveEvent>(editor.fieldsForSave(shown()), shown().id, editor.fullName);
    EXPECT_TRUE(waitUntil([&] { return page->stateIs<ContactPageClientActionSavedState>() ||
                                       page->stateIs<ContactPageClientActionErrorState>(); }, 10000));
    const auto saved = page->stateAs<ContactPageClientActionSavedState>();
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // an empty client without an id is returned. Callers that dereference the id check it first.
    EXPECT_TRUE(saved) << "the save failed";
    return saved ? saved->client : Client();
  }
  // Takes the newest request on the path whatever its method, and reads are recorded there too.
  // Call it right after save(), when at least one request exists.
  json lastWrite(const QString& path) { return service->requests(path).back(); }

  // Stores a client by way of a real create page, so the result has the ids and iris the service
  // gave it. The list must not be empty. Page and editor are cleared at the end, leaving the
  // fixture ready for the next open().
  Client createStored(const QString& name, QStringList phones) {
    CreateContactPageClientActionArgs args;
    // takeFirst shortens the local copy of the list, so the loop below adds just the remaining
    // numbers. With five phones, one comes from the template and four from the add button.
    args.client = Client::newClientFromTemplate(newPhone(11, phones.takeFirst()), name, std::nullopt, 1001);
    open(args);
    for (const QString& p : phones) addDirection(ClientContactType::phone, p);
    Client c = save();
    page->close();
    page.reset();
    editor = {};
    return c;
  }

  // Members are destroyed in reverse order, so declaring the repositories before page keeps them
  // alive for as long as the machine refers to them.
  std::unique_ptr<ContactBookRepository> crm;
  std::unique_ptr<EventsRepository> events;
  std::unique_ptr<ContactPageClientActionBloc> page;
  contact_page::Editor editor;
};

}  // namespace

TEST_F(ContactPage, CreateSendsTwoPhonesAndAnEmailAsNewDirections) {
  CreateContactPageClientActionArgs args;
  args.isDisabledSave = true;  // the call screen's template has no name
  args.client = Client::newClientFromTemplate(newPhone(77, QStringLiteral("+380 67 111 22 33")), QString(), std::nullopt, 1001);
  EXPECT_EQ(contactPageNumber(args), QStringLiteral("+380 67 111 22 33"));
  open(args);
  ASSERT_TRUE(page->loaded());
  EXPECT_TRUE(page->loaded()->isDisabledSaveBtn);
  EXPECT_TRUE(service->requests("/minicrm/contacts").empty()) << "a create page never fetches";
  EXPECT_TRUE(editor.isSaveDisabled(shown())) << "no name yet";
  editor.fullName = QStringLiteral("Леся Українка");
  addDirection(ClientContactType::phone, QStringLiteral("+380 50 222 33 44"));
  addDirection(ClientContactType::email, QStringLiteral("lesia@my-firm.co.uk"));
  const Client saved = save();
  ASSERT_TRUE(saved.id);
  const json post = lastWrite("/minicrm/contacts");
  EXPECT_EQ(post["httpMethod"], "POST");
  // The whole body is compared as text, which fixes the key order, the order of the directions and
  // the numbers exactly as typed, spaces included. The template's phone goes first and no local
  // ids are sent.
  EXPECT_EQ(post["body"].dump(), (json{{"fullName", "Леся Українка"},
                                       {"contactDirections", {newDirection("+380 67 111 22 33"), newDirection("+380 50 222 33 44"),
                                                              newDirection("lesia@my-firm.co.uk", "email")}},
                                       {"projectId", 1001}})
                                     .dump());
  EXPECT_EQ(saved.contactDirections.phones->size(), 2);
  EXPECT_EQ(saved.contactDirections.emails->size(), 1);
}

TEST_F(ContactPage, EditRenamesAddsAThirdPhoneAndDropsTheEmail) {
  const Client stored = createStored(QStringLiteral("Іван Франко"), {QStringLiteral("+380 67 000 11 22"), QStringLiteral("+380 67 000 11 33")});
  ASSERT_TRUE(stored.id);
  {
    // Give it an e-mail first, through an edit page as well.
    EditContactPageClientActionArgs args;
    args.contactId = *stored.id;
    open(args);
    ASSERT_TRUE(page->loaded());
    addDirection(ClientContactType::email, QStringLiteral("ivan@franko.ua"));
    save();
    page->close();
    page.reset();
    editor = {};
  }
  EditContactPageClientActionArgs args;
  args.contactId = *stored.id;
  args.number = QStringLiteral("+380 67 000 11 22");
  open(args);
  ASSERT_TRUE(page->loaded());
  EXPECT_EQ(editor.fullName, "Іван Франко");
  ASSERT_EQ(shown().contactDirections.emails->size(), 1);
  // Copied, because the removal below replaces the client that shown() refers to.
  const ClientContact email = shown().contactDirections.emails->first();
  editor.fullName = QStringLiteral("Іван Якович Франко");
  addDirection(ClientContactType::phone, QStringLiteral("+380 67 000 11 44"));
  removeDirection(email.id, ClientContactType::email);
  // Without this wait the save could start while the e-mail is still in the shown client.
  ASSERT_TRUE(waitUntil([&] { return page->loaded() && shown().contactDirections.emails->isEmpty(); }));
  const Client saved = save();
  const json put = lastWrite("/minicrm/contacts/" + QString::number(*stored.id));
  EXPECT_EQ(put["httpMethod"], "PUT");
  const auto& phones = *stored.contactDirections.phones;
  // The list sent is the complete new set. Untouched phones go as bare "@id" references, the added
  // one as a full record, and the e-mail is deleted by being absent. The iris come from the client
  // as first created, since the later e-mail edit did not change its phones.
  EXPECT_EQ(put["body"].dump(), (json{{"fullName", "Іван Якович Франко"},
                                      {"contactDirections", {{{"@id", str(*phones[0].iri)}}, {{"@id", str(*phones[1].iri)}},
                                                             newDirection("+380 67 000 11 44")}},
                                      {"projectId", 1001}})
                                    .dump());
  EXPECT_EQ(saved.fullName, "Іван Якович Франко");
  EXPECT_EQ(saved.contactDirections.phones->size(), 3);
  EXPECT_TRUE(saved.contactDirections.emails->isEmpty());
}

TEST_F(ContactPage, AddToAnExistingClientAndTheLimitOfFive) {
  // Read straight from the repository to learn the stored directions before the page adds its own.
  const Client stored = run(crm->getClientById("2"));
  AddContactPageClientActionArgs args;
  args.contactId = 2;
  args.contact = newPhone(901, QStringLiteral("+380 44 555 66 77"));
  open(args);
  ASSERT_TRUE(page->loaded());
  EXPECT_FALSE(page->loaded()->phonesFull);
  EXPECT_EQ(shown().contactDirections.phones->size(), stored.contactDirections.phones->size() + 1);
  EXPECT_EQ(shown().contactDirections.phones->last(), args.contact);
  save();
  const json put = lastWrite("/minicrm/contacts/2");
  json expected = json::array();
  // Directions are sent grouped as phones, e-mails, messengers. The added number therefore comes
  // after the stored phones but before the first e-mail, not at the end of the list.
  for (const ClientContact& c : *stored.contactDirections.phones) expected.push_back({{"@id", str(*c.iri)}});
  expected.push_back(newDirection("+380 44 555 66 77"));
  for (const ClientContact& c : *stored.contactDirections.emails) expected.push_back({{"@id", str(*c.iri)}});
  for (const ClientContact& c : *stored.contactDirections.messengers) expected.push_back({{"@id", str(*c.iri)}});
  EXPECT_EQ(put["body"]["contactDirections"].dump(), expected.dump());
  page->close();
  page.reset();
  editor = {};

  // A client with five phones: the number is not added, and the page says the list is full.
  const Client five = createStored(QStringLiteral("П'ять Номерів"),
                                   {"+380 50 000 00 01", "+380 50 000 00 02", "+380 50 000 00 03", "+380 50 000 00 04", "+380 50 000 00 05"});
  ASSERT_EQ(five.contactDirections.phones->size(), 5);
  // The same arguments are used again with another client, so args.contact is still the number 901
  // to be added.
  args.contactId = *five.id;
  open(args);
  ASSERT_TRUE(page->loaded());
  EXPECT_TRUE(page->loaded()->phonesFull);
  EXPECT_EQ(shown().contactDirections.phones->size(), 5);
  EXPECT_FALSE(shown().contactDirections.phones->contains(args.contact));
  page->close();
  page.reset();
  editor = {};

  // A client with four phones takes the number as its fifth; a reload keeps it and is not "full" for it.
  const Client four = createStored(QStringLiteral("Four Numbers"),
                                   {"+380 50 000 00 11", "+380 50 000 00 12", "+380 50 000 00 13", "+380 50 000 00 14"});
  args.contactId = *four.id;
  open(args);
  ASSERT_TRUE(page->loaded());
  EXPECT_FALSE(page->loaded()->phonesFull);
  ASSERT_EQ(shown().contactDirections.phones->size(), 5);
  const QString path = QStringLiteral("/minicrm/contacts/%1").arg(*four.id);
  // Counted before the internet returns, so the wait below sees the reload's own read and not the
  // one made by open().
  const size_t reads = service->requests(path).size();
  page->internetListener()->onOnline();
  ASSERT_TRUE(waitUntil([&] { return service->requests(path).size() > reads; }));
  ASSERT_TRUE(waitSettled());
  ASSERT_TRUE(page->loaded());
  EXPECT_EQ(shown().contactDirections.phones->size(), 5) << "the added number is still shown";
  EXPECT_FALSE(page->loaded()->phonesFull) << "the stored client has four phones";
}

TEST_F(ContactPage, FieldChecks) {
  using contact_page::directionError;
  const ClientContactType phone = ClientContactType::phone, email = ClientContactType::email, msg = ClientContactType::messenger;
  struct Case {
    ClientContactType type;
    QString text;
    std::optional<QString> error;
  };
  // An empty optional means the field passed. It differs from an optional holding an empty text.
  const std::optional<QString> ok;
  const QString blank = "Can't be blank", shortText = "Value is too short", invalid = "Invalid format";
  const Case cases[] = {
      {phone, "", blank},
      {phone, "+38050123", shortText},
      {phone, "+380 50 123 45 67", ok},
      {phone, "(050) 123-45-67", ok},
      {phone, "+380 50 12x 45 67", invalid},
      {phone, "0501234567; DROP", invalid},
      {email, "", blank},
      {email, "a@b.io", ok},
      {email, "name@my-firm.co.uk", ok},
      {email, "olena.demo@example.com", ok},
      {email, "not-an-address", invalid},
      {email, "a@b", invalid},
      {email, "@example.com", invalid},
      {msg, "", blank},
      {msg, "t.me/x", ok},
      {msg, "https://t.me/olena_demo", ok},
      {msg, "<script>alert(1)</script>", invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(directionError(c.type, c.text), c.error) << str(c.text);
  EXPECT_EQ(contact_page::fullNameError(""), blank);
  EXPECT_EQ(contact_page::fullNameError("Ім'я"), ok);

  // The Save check over a client as the page shows it.
  contact_page::Editor e;
  Client client = Client::newClientFromTemplate(newPhone(5, "+380 50 123 45 67"), "Name", std::nullopt, 1001);
  e.takeFullName(client);
  e.sync(client);
  EXPECT_FALSE(e.isSaveDisabled(client));
  // Passing true disables Save even though the same name and field have just been accepted without
  // it.
  EXPECT_TRUE(e.isSaveDisabled(client, true));
  e.validate(5, "+3805");
  EXPECT_TRUE(e.isSaveDisabled(client)) << "a failed field keeps Save disabled";
  e.validate(5, "+380 50 123 45 68");
  EXPECT_FALSE(e.isSaveDisabled(client));
  e.fullName.clear();
  EXPECT_TRUE(e.isSaveDisabled(client));
  e.fullName = "Name";
  // The client still lists phone 5, but the editor has no field for it. With the name valid again,
  // the missing field alone disables Save.
  e.removeDirection(5);
  EXPECT_TRUE(e.isSaveDisabled(client)) << "no direction left";
}

TEST_F(ContactPage, AReloadKeepsAddedDirectionsAndSavesNothingHidden) {
  EditContactPageClientActionArgs args;
  args.contactId = 2;
  open(args);
  ASSERT_TRUE(page->loaded());
  const Client before = shown();
  editor.fullName = QStringLiteral("Тарас Г. Шевченко");
  const qint64 added = addDirection(ClientContactType::phone, QString());  // added, left empty
  EXPECT_TRUE(editor.isSaveDisabled(shown()));
  // The internet comes back: the stored client is read again.
  page->internetListener()->onOnline();
  // The first read was made by open() and the second by the reload. Waiting for exactly two keeps
  // waitSettled from passing on the old state.
  ASSERT_TRUE(waitUntil([&] { return service->requests("/minicrm/contacts/2").size() == 2; }));
  ASSERT_TRUE(waitSettled());
  ASSERT_TRUE(page->loaded());
  EXPECT_TRUE(page->loaded()->isDisabledSaveBtn);
  const auto& phones = *shown().contactDirections.phones;
  ASSERT_EQ(phones.size(), before.contactDirections.phones->size() + 1) << "the added direction is still shown";
  EXPECT_EQ(phones.last().id, added);
  // The empty direction can be filled (or deleted): Save comes back.
  editor.validate(added, QStringLiteral("+380 63 999 88 77"));
  EXPECT_FALSE(editor.isSaveDisabled(shown()));
  // A record whose direction the page no longer shows is never sent.
  const ClientContact dropped = shown().contactDirections.phones->first();
  removeDirection(dropped.id, ClientContactType::phone);
  editor.fieldFor(dropped);  // a stale record of it, as a late rebuild might leave
  // The phone count returns to its starting value: one was added and one removed.
  ASSERT_TRUE(waitUntil([&] { return page->loaded() && shown().contactDirections.phones->size() == before.contactDirections.phones->size(); }));
  for (const TextFieldData& f : editor.fieldsForSave(shown())) EXPECT_NE(f.id, dropped.id);
  save();
  json expected = json::array();
  // mid(1) skips the removed first phone. Just phones are expected, so this comparison relies on
  // client 2 having no stored e-mails or messengers in the service's data.
  for (const ClientContact& c : before.contactDirections.phones->mid(1)) expected.push_back({{"@id", str(*c.iri)}});
  expected.push_back(newDirection("+380 63 999 88 77"));
  EXPECT_EQ(lastWrite("/minicrm/contacts/2")["body"]["contactDirections"].dump(), expected.dump());
}

TEST_F(ContactPage, ACreatePageReloadsWithoutFetchingAndAFailedLoadOffersAReload) {
  CreateContactPageClientActionArgs create;
  create.client = Client::newClientFromTemplate(newPhone(3, "+380 67 123 45 67"), QString(), std::nullopt, 1001);
  open(create);
  ASSERT_TRUE(page->loaded());
  page->internetListener()->onOnline();
  // A create page makes no contact request that could mark the end of the reload, so the wait
  // looks at the two flags of the loaded state instead.
  ASSERT_TRUE(waitUntil([&] { return page->loaded() && page->loaded()->isDisabledSaveBtn && page->loaded()->crmIntegrationExists; }));
  EXPECT_EQ(shown().contactDirections.phones->size(), 1) << "the template stays";
  // A request to this path would mean that the missing id of an unsaved client had been written
  // into the address as text. Each one found is reported with its content.
  for (const json& r : service->requests("/minicrm/contacts/null")) ADD_FAILURE() << r.dump();
  EXPECT_TRUE(service->requests("/minicrm/contacts").empty());
  page->close();
  page.reset();

  // The rule matches GET on this one client, so the load below fails after its retries.
  service->addRule({{"path", "/minicrm/contacts/2"}, {"httpMethod", "GET"}, {"status", 500}});
  EditContactPageClientActionArgs edit;
  edit.contactId = 2;
  open(edit);
  ASSERT_TRUE(page->stateIs<ContactPageClientActionErrorState>()) << "an error, not an endless spinner";
  EXPECT_FALSE(page->stateAs<ContactPageClientActionErrorState>()->message.isEmpty());
  service->clearRules();
  // No client or contact is passed this time. The machine still knows the contact id from its
  // constructor, which is why client 2 appears.
  page->add<ContactPageClientActionLoadEvent>(crm.get(), true, true);  // the error page's reload
  // waitSettled would be no use here, because the error state already counts as settled.
  ASSERT_TRUE(waitUntil([&] { return page->loaded() != nullptr; }, 10000));
  EXPECT_EQ(shown().id, 2);
}

TEST_F(ContactPage, RemovingAClientForgetsOnlyItsTelephonyData) {
  TelephonyDataStoreRepository store;
  TelephonyData removed = TelephonyData::dummy(QStringLiteral("Тарас Шевченко"));
  removed.id = 2;
  TelephonyData live = TelephonyData::dummy(QStringLiteral("Леся Українка"));
  live.id = 3;
  live.clientId = QStringLiteral("GA1.2.live");
  store.setTelephonyData("+380932465811", removed);
  store.setTelephonyData("+380501112233", live);
  EXPECT_TRUE(run(crm->removeClientContact("2")));
  // The store is keyed by phone number, but removal goes by the client's numeric id, so the entry
  // with id 3 has to survive. Removing the client in the CRM is a separate call, made first.
  store.removeClient(2);
  EXPECT_EQ(store.size(), 1);
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("+380501112233")), live) << "a live call keeps its visitor id and name";
  // Compares the id alone, so the check holds whatever record the store returns for a number it
  // does not know.
  EXPECT_NE(store.getTelephonyData(QStringLiteral("+380932465811")).id, std::optional<qint64>(2));
}
