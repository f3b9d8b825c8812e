// The contact editor, the client card and their sheets on their real views
// against the local service's demo project (signed in as Olena, project 1001,
// the mini-CRM without a CRM integration), with the real telephony state
// machine registered through the local Kamailio: typed saves checked by the
// service for their bodies, the field checks, the limit of five, the card's
// buttons, menu and removal, the add-to-existing and dialog-transfer sheets,
// and, over a real call from the media peer (800), the call screen's Create
// contact: a new client, then a number added to an existing one, the call's
// name following the save. Rendered under Xvfb, looked at in screenshots.
#include "card_views_suite.h"

TEST_F(ContactCardViews, TheCreatePageChecksEachFieldAndSavesWhatTheUserTyped) {
  ASSERT_TRUE(push("ContactPageClientActionView",
                   {{"kind", "create"}, {"isDisabledSave", true}, {"callerContext", ctx()},
                    {"client", Helpers::newClientTemplate("+380 67 111 22 33", "", "", 1001)}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(textOf("simplePageTitle"), "Create new contact");
  EXPECT_FALSE(enabled("saveContactButton")) << "the call screen's template has no name";
  const QString first = directionKey("phones", 0);
  EXPECT_EQ(textOf("direction_phone_" + first + "Input"), "+380 67 111 22 33");
  screenshots("editor_create");

  type("fullNameInput", "Lesia Ukrainka");
  EXPECT_TRUE(enabled("saveContactButton"));
  type("fullNameInput", "");
  EXPECT_EQ(textOf("fullNameError"), "Can't be blank");
  EXPECT_FALSE(enabled("saveContactButton"));
  type("fullNameInput", "Lesia Ukrainka");

  // An added direction disables Save until it is filled.
  click("add_phone");
  EXPECT_FALSE(enabled("saveContactButton"));
  const QString second = directionKey("phones", 1);
  ASSERT_FALSE(second.isEmpty());
  type("direction_phone_" + second + "Input", "12345");
  EXPECT_EQ(textOf("direction_phone_" + second + "Error"), "Value is too short");
  type("direction_phone_" + second + "Input", "+380 50 222 33 44");
  EXPECT_FALSE(visibleItem("direction_phone_" + second + "Error"));
  click("add_email");
  const QString email = directionKey("emails", 0);
  type("direction_email_" + email + "Input", "a@b");
  EXPECT_EQ(textOf("direction_email_" + email + "Error"), "Invalid format");
  // A third phone, left short, for the picture of the errors; then deleted through its menu.
  click("add_phone");
  const QString third = directionKey("phones", 2);
  type("direction_phone_" + third + "Input", "0");
  EXPECT_FALSE(enabled("saveContactButton"));
  screenshots("editor_create_errors");
  click("direction_phone_" + third + "Menu");
  click("direction_phone_" + third + "Delete");
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("direction_phone_" + third + "Input"); }, 3000));
  EXPECT_FALSE(enabled("saveContactButton")) << "the e-mail is still no address";
  // A short well-formed address passes.
  type("direction_email_" + email + "Input", "a@b.io");
  ASSERT_TRUE(enabled("saveContactButton"));

  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000)) << "the page closes after the save";
  const json post = lastWrite("/minicrm/contacts");
  EXPECT_EQ(post["httpMethod"], "POST");
  EXPECT_EQ(post["body"].dump(), (json{{"fullName", "Lesia Ukrainka"},
                                       {"contactDirections", {newDirection("+380 67 111 22 33"), newDirection("+380 50 222 33 44"),
                                                              newDirection("a@b.io", "email")}},
                                       {"projectId", 1001}})
                                     .dump());
}

TEST_F(ContactCardViews, TheEditPageRenamesAddsAThirdPhoneDropsTheEmailAndStopsAtFive) {
  const Client stored = storeClient("Ivan Franko", {"+380 67 000 11 22", "+380 67 000 11 33"}, {"ivan@franko.ua"});
  ASSERT_TRUE(stored.id);
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", *stored.id}, {"isDisabledSave", false},
                                                   {"number", "+380 67 000 11 22"}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(textOf("simplePageTitle"), "Edit contact");
  EXPECT_EQ(textOf("fullNameInput"), "Ivan Franko");
  screenshots("editor_edit");
  type("fullNameInput", "Ivan Yakovych Franko");
  click("add_phone");
  type("direction_phone_" + directionKey("phones", 2) + "Input", "+380 67 000 11 44");
  const QString email = directionKey("emails", 0);
  click("direction_email_" + email + "Menu");
  click("direction_email_" + email + "Delete");
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("direction_email_" + email + "Input"); }, 3000));
  ASSERT_TRUE(enabled("saveContactButton"));
  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000));
  const json put = lastWrite("/minicrm/contacts/" + QString::number(*stored.id));
  EXPECT_EQ(put["httpMethod"], "PUT");
  const auto& phones = *stored.contactDirections.phones;
  EXPECT_EQ(put["body"].dump(), (json{{"fullName", "Ivan Yakovych Franko"},
                                      {"contactDirections", {{{"@id", phones[0].iri->toStdString()}}, {{"@id", phones[1].iri->toStdString()}},
                                                             newDirection("+380 67 000 11 44")}},
                                      {"projectId", 1001}})
                                    .dump());

  // Five phones: the add button gives way to the limit text.
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", *stored.id}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  click("add_phone");
  type("direction_phone_" + directionKey("phones", 3) + "Input", "+380 67 000 11 55");
  EXPECT_TRUE(visibleItem("add_phone"));
  click("add_phone");
  type("direction_phone_" + directionKey("phones", 4) + "Input", "+380 67 000 11 66");
  EXPECT_FALSE(visibleItem("add_phone"));
  ASSERT_TRUE(visibleItem("limit_phone"));
  screenshots("editor_five_phones");
}

// The mini-CRM's direction names read in the interface's language, in capitals, and follow a switch.
TEST_F(ContactCardViews, TheMiniCrmDirectionNamesAreTranslated) {
  const Client stored = storeClient("Lesya Ukrainka", {"+380 67 000 22 11"}, {"lesya@ukrainka.ua", "lesya@home.ua"},
                                    {"mobile", "personal", "home"});
  ASSERT_TRUE(stored.id);
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", *stored.id}, {"isDisabledSave", false},
                                                   {"number", "+380 67 000 22 11"}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  auto labelOf = [&](const QString& field) {
    QQuickItem* i = findAnywhere(field);
    return i ? i->property("label").toString() : QStringLiteral("<none: %1>").arg(field);
  };
  const QString phone = "direction_phone_" + directionKey("phones", 0);
  const QString personal = "direction_email_" + directionKey("emails", 0);
  const QString home = "direction_email_" + directionKey("emails", 1);
  EXPECT_EQ(labelOf(personal), "PERSONAL");
  auto& t = i18n::Translations::instance();
  ASSERT_TRUE(t.setLanguage("uk"));
  spin(100);
  EXPECT_EQ(labelOf(phone), "МОБІЛЬНИЙ");
  EXPECT_EQ(labelOf(personal), "ОСОБИСТИЙ");
  EXPECT_EQ(labelOf(home), "ДОМАШНІЙ");
  t.setLanguage("en");
  spin(100);
  EXPECT_EQ(labelOf(home), "HOME");
}

TEST_F(ContactCardViews, AFailedLoadShowsTheErrorWithAReloadAndAFullClientRefusesTheNumber) {
  service->addRule({{"path", "/minicrm/contacts/2"}, {"httpMethod", "GET"}, {"status", 500}});
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", 2}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageError"));
  EXPECT_TRUE(waitUntil([&] { return !lastAlert().isEmpty(); }, 3000)) << "the failure's text as an alert";
  screenshots("editor_load_error");
  service->clearRules();
  click("reloadButton");
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(service->requests("/minicrm/contacts/null").size(), 0u);
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(100);

  // An add page for a client who already has five phones: the alert once, and the number not added.
  const Client five = storeClient("Five Numbers", {"+380 50 000 00 01", "+380 50 000 00 02", "+380 50 000 00 03",
                                                   "+380 50 000 00 04", "+380 50 000 00 05"});
  alerts->clear();
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "add"}, {"contactId", *five.id}, {"callerContext", ctx()},
                                                   {"contact", Helpers::newPhoneDirection("+380 44 555 66 77")}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  spin(200);
  EXPECT_EQ(lastAlert(), "You can add up to 5 numbers to the contact");
  EXPECT_EQ(alerts->size(), 1);
  EXPECT_EQ(pageModel()->phones()->count(), 5);
  EXPECT_TRUE(visibleItem("limit_phone"));
}

TEST_F(ContactCardViews, TheClientCardShowsTheClientAndItsButtonsAct) {
  const Client stored = storeClient("Oleksandra Volodymyrivna Kovalenko-Shevchenko de la Long Name",
                                    {"+380 50 111 11 11", "+380 50 111 11 12", "+380 50 111 11 13", "+380 50 111 11 14", "+380 50 111 11 15"},
                                    {"oleksandra.kovalenko-shevchenko@very-long-company-name.example.co.uk"});
  const Client client = testing_support::run(RepositoryList::instance().miniCrmRepository().getClientById(QString::number(*stored.id)));
  ASSERT_TRUE(push("ContactPageClientView", {{"client", toVariantMap(client)}, {"crmIntegrationExists", false}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("clientCardName"));
  EXPECT_EQ(textOf("simplePageTitle"), "Contact Info");
  EXPECT_TRUE(visibleItem("clientCardMenuButton"));
  EXPECT_TRUE(visibleItem("clientDirection_5"));
  screenshots("card_long_five");

  // Tall enough for every row.
  window.resize(400, 1000);
  nav->setSize(window.size());
  spin(200);
  // A long press copies a phone's digits only.
  longPress("clientDirection_0");
  EXPECT_EQ(AppClipboard::text(), "380501111111");
  // The e-mail opens through the safe opener as a query-encoded mailto.
  AppLinks::setDryRun(true);
  auto* links = engine.singletonInstance<AppLinks*>(qmlTypeId("Voxline.Ui", 1, 0, "AppLinks"));
  ASSERT_TRUE(links);
  QSignalSpy opened(links, &AppLinks::opened);
  click("clientDirection_5");
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 3000));
  EXPECT_TRUE(opened.last().value(0).toString().startsWith("mailto:oleksandra.kovalenko-shevchenko@")) << opened.last().value(0).toString().toStdString();
  // No visitor id: the visitor-insight button does nothing.
  const int before = depth();
  click("clientCardVantix");
  EXPECT_EQ(depth(), before);
  // The edit item opens the edit page of this client.
  click("clientCardMenuButton");
  click("clientCardEdit");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientActionView"; }, 3000));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(textOf("fullNameInput"), client.fullName);
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(100);

  // A client of a project with a CRM integration: no menu. A client with only an e-mail: grey buttons that say why.
  const Client mailOnly = storeClient("Mail Only", {}, {"mail.only@example.com"});
  ASSERT_TRUE(push("ContactPageClientView", {{"client", toVariantMap(mailOnly)}, {"crmIntegrationExists", true}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("clientCardName"));
  EXPECT_FALSE(visibleItem("clientCardMenuButton"));
  click("clientCardCall");
  EXPECT_EQ(lastAlert(), "Contact has no number");
  screenshots("card_crm_mail_only");
  AppLinks::setDryRun(false);

  // A "phone" that is no number is not dialled, from its row or from the Call button; both say why.
  // The row's tooltip, shown above it over the card's buttons while the pointer rests on the row,
  // lets the next click through to the Call button.
  const Client script = storeClient("Script Phone", {"javascript:alert(1)"});
  ASSERT_TRUE(push("ContactPageClientView", {{"client", toVariantMap(script)}, {"crmIntegrationExists", false}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("clientDirection_0"));
  for (const char* control : {"clientDirection_0", "clientCardCall"}) {
    alerts->clear();
    click(control);
    waitUntil([&] { return !lastAlert().isEmpty(); });
    EXPECT_EQ(lastAlert(), "Invalid format") << control;
    EXPECT_EQ(state().callsCount(), 0) << control;
    EXPECT_EQ(currentRoute(), "ContactPageClientView") << control;
  }
}

TEST_F(ContactCardViews, RemovingAClientClosesOnlyTheCardAndForgetsOnlyItsTelephonyData) {
  const Client doomed = storeClient("To Be Removed", {"+380 63 123 45 67"});
  ASSERT_TRUE(doomed.id);
  auto& store = RepositoryList::instance().telephonyDataStoreRepository();
  TelephonyData removed = TelephonyData::dummy(QStringLiteral("To Be Removed"));
  removed.id = *doomed.id;
  TelephonyData live = TelephonyData::dummy(QStringLiteral("Live Caller"));
  live.id = 1;
  live.clientId = QStringLiteral("GA1.2.1000001.1700000001");
  store.setTelephonyData(QStringLiteral("+380631234567"), removed);
  store.setTelephonyData(QStringLiteral("+380973759477"), live);
  ASSERT_TRUE(openBook());
  // A screen between the main window and the card (the call screen, say) stays.
  ASSERT_TRUE(push("StandInPage", {}));
  const QVariant pageContext = book->property("pageContext");
  ASSERT_TRUE(push("ContactPageClientView", {{"client", toVariantMap(doomed)}, {"callerContext", pageContext}}));
  ASSERT_TRUE(waitVisible("clientCardName"));

  // A refused removal keeps the card and says why.
  service->addRule({{"path", "/minicrm/contacts/" + std::to_string(*doomed.id)}, {"httpMethod", "DELETE"}, {"status", 500}});
  click("clientCardMenuButton");
  click("clientCardRemove");
  ASSERT_TRUE(waitVisible("removeContactDialog"));
  screenshots("card_remove_dialog");
  click("removeContactYes");
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("removeContactDialog"); }, 10000));
  EXPECT_EQ(currentRoute(), "ContactPageClientView");
  EXPECT_FALSE(lastAlert().isEmpty());
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("+380631234567")).id, doomed.id) << "nothing forgotten";
  service->clearRules();

  // The mini-CRM removes the client and the refresh after it fails: the removal
  // is what the mini-CRM answered, so the card closes and the client is forgotten.
  service->clearRequests();
  service->addRule({{"path", "/minicrm/contacts"}, {"httpMethod", "GET"}, {"status", 500}});
  click("clientCardMenuButton");
  click("clientCardRemove");
  click("removeContactYes");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "StandInPage"; }, 15000)) << currentRoute().toStdString();
  EXPECT_EQ(depth(), 2) << "only the card closed";
  EXPECT_EQ(service->requests("/minicrm/contacts/" + QString::number(*doomed.id)).back()["httpMethod"], "DELETE");
  EXPECT_EQ(store.getTelephonyData(QStringLiteral("+380973759477")), live) << "a live call keeps its visitor id and name";
  EXPECT_NE(store.getTelephonyData(QStringLiteral("+380631234567")).id, doomed.id);
  service->clearRules();

  // A reload of the book while the mini-CRM has not answered yet leaves the card open until it has.
  const Client next = storeClient("Removed After A Pause", {"+380 63 123 45 68"});
  ASSERT_TRUE(next.id);
  const QString path = "/minicrm/contacts/" + QString::number(*next.id);
  service->addRule({{"path", path.toStdString()}, {"httpMethod", "DELETE"}, {"delayMs", 3000}});
  ASSERT_TRUE(push("ContactPageClientView", {{"client", toVariantMap(next)}, {"callerContext", pageContext}}));
  ASSERT_TRUE(waitVisible("clientCardName"));
  click("clientCardMenuButton");
  click("clientCardRemove");
  click("removeContactYes");
  auto* bookBloc = book->property("bloc").value<QObject*>();
  ASSERT_TRUE(bookBloc);
  QMetaObject::invokeMethod(bookBloc, "add", Q_ARG(QString, "ContactBookLoadEvent"), Q_ARG(QVariantMap, {}));
  spin(1500);
  EXPECT_EQ(currentRoute(), "ContactPageClientView") << "the mini-CRM has not answered yet";
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "StandInPage"; }, 15000)) << currentRoute().toStdString();
  EXPECT_EQ(service->requests(path).back()["httpMethod"], "DELETE");
}

TEST_F(ContactCardViews, TheAddToExistingSheetAddsTheNumberAndTheTransferSheetOffersTheStaff) {
  QObject* sheet = openSheet("AddContactToExistingSheet", {{"number", "+380 44 555 66 77"}, {"callerContext", ctx()}});
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitVisible("clientRow_2"));
  EXPECT_EQ(textOf("bookSheetTitle"), "Select contact");
  EXPECT_FALSE(visibleItem("tabEmployees"));
  screenshots("sheet_add_to_existing");
  const Client stored = testing_support::run(RepositoryList::instance().miniCrmRepository().getClientById("2"));
  QPointer<QObject> alive(sheet);
  // The sheet stands aside while the add page shows; Back from the page brings it back.
  clickItem(findIn("clientRow_2", "clientAddButton"));
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientActionView"; }, 3000));
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("addContactToExistingSheet"); }, 3000)) << "the page is not covered";
  ASSERT_TRUE(waitVisible("contactPageForm"));
  click("backButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 5000)) << currentRoute().toStdString();
  ASSERT_TRUE(waitVisible("addContactToExistingSheet", 5000)) << "Back returns to the sheet";
  EXPECT_TRUE(alive);
  // Saved, the page and the sheet close together.
  ASSERT_TRUE(waitVisible("clientRow_2"));
  clickItem(findIn("clientRow_2", "clientAddButton"));
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientActionView"; }, 3000));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  // The sheet's fade ends before the page takes input.
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("addContactToExistingSheet"); }, 3000));
  const QString added = directionKey("phones", stored.contactDirections.phones->size());
  EXPECT_EQ(textOf("direction_phone_" + added + "Input"), "+380 44 555 66 77");
  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000));
  EXPECT_TRUE(waitUntil([&] { return !alive; }, 5000)) << "the sheet closed with the save";
  EXPECT_FALSE(visibleItem("addContactToExistingSheet"));
  const json put = lastWrite("/minicrm/contacts/2");
  json expected = json::array();
  for (const ClientContact& c : *stored.contactDirections.phones) expected.push_back({{"@id", c.iri->toStdString()}});
  expected.push_back(newDirection("+380 44 555 66 77"));
  for (const ClientContact& c : *stored.contactDirections.emails) expected.push_back({{"@id", c.iri->toStdString()}});
  for (const ClientContact& c : *stored.contactDirections.messengers) expected.push_back({{"@id", c.iri->toStdString()}});
  EXPECT_EQ(put["body"]["contactDirections"].dump(), expected.dump());

  sheet = openSheet("TransferDialogSheet", {{"number", "+380 44 555 66 77"}, {"callerContext", ctx()}, {"dialogId", "d-1001"}});
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitVisible("employeeRow_102"));
  EXPECT_EQ(textOf("bookSheetTitle"), "Transfer dialog");
  EXPECT_FALSE(visibleItem("tabClients"));
  screenshots("sheet_transfer_dialog");
  QMetaObject::invokeMethod(sheet, "close");
  spin(100);
}

// A client's card opened with "Info" from a book inside a sheet: it works and
// closes wherever the book stands. Back returns to the sheet, and its Call
// places a call, in the add-to-existing sheet and in step two of the call
// screen's create-contact sheet.
TEST_F(ContactCardViews, AClientCardOpenedFromABookInASheetCallsAndGoesBackToTheSheet) {
  const Client echo = storeClient("Echo Line For The Card", {"900"});
  ASSERT_TRUE(echo.id);
  const QString row = QStringLiteral("clientRow_%1").arg(*echo.id);
  const struct {
    const char* name;
    const char* url;
    const char* sheetName;
    const char* step;  // pressed first to reach the book
    const char* bookName;
  } sheets[] = {
      {"add to existing", "qrc:/Voxline/ContactBook/AddContactToExistingSheet.qml", "addContactToExistingSheet", "",
       "sheetBook"},
      {"create contact", "qrc:/Voxline/Call/CreateContactModal.qml", "createContactModal", "addToExisting",
       "createContactBook"},
  };
  for (const auto& sh : sheets) {
    SCOPED_TRACE(sh.name);
    QVariantMap props{{"number", "+380 44 555 66 78"}};
    if (*sh.step) props.insert({{"context", ctx()}, {"projectId", 1001}});
    else props.insert("callerContext", ctx());
    QObject* sheet = openSheetAt(QUrl(QString::fromLatin1(sh.url)), props);
    ASSERT_TRUE(sheet);
    QPointer<QObject> alive(sheet);
    if (*sh.step) click(QString::fromLatin1(sh.step));
    QQuickItem* bookItem = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bookItem = findAnywhere(QString::fromLatin1(sh.bookName))) != nullptr; }, 5000));
    auto* bookModel = qobject_cast<ContactBookModel*>(bookItem->property("book").value<QObject*>());
    ASSERT_TRUE(bookModel);
    bookModel->setSearchText("Echo Line For The Card");
    ASSERT_TRUE(waitVisible(row));
    auto openCard = [&] {
      if (!findIn(row, "clientInfo")) clickItem(findIn(row, "clientRowHead"));
      ASSERT_TRUE(waitUntil([&] { return findIn(row, "clientInfo") != nullptr; }, 3000));
      clickItem(findIn(row, "clientInfo"));
      ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 5000));
      ASSERT_TRUE(waitVisible("clientCardName"));
      EXPECT_TRUE(waitUntil([&] { return !visibleItem(QString::fromLatin1(sh.sheetName)); }, 3000)) << "nothing covers the card";
    };
    openCard();
    screenshots(QStringLiteral("card_over_sheet_%1").arg(QString::fromLatin1(sh.sheetName)));
    click("backButton");
    ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 5000)) << currentRoute().toStdString();
    ASSERT_TRUE(waitVisible(QString::fromLatin1(sh.sheetName), 5000)) << "Back returns to the sheet";
    ASSERT_TRUE(alive);

    // The card's Call places the call and shows the call screen over the card.
    openCard();
    click("clientCardCall");
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->number == u"900"; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 5000)) << currentRoute().toStdString();
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls(15000));
    if (currentRoute() == "CallView") QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 5000)) << currentRoute().toStdString();
    click("backButton");
    ASSERT_TRUE(waitVisible(QString::fromLatin1(sh.sheetName), 5000));
    QMetaObject::invokeMethod(sheet, "close");
    ASSERT_TRUE(waitUntil([&] { return !alive; }, 3000));
  }
}

// An employee's card opened from the call screen's new-call sheet: Back returns
// to the sheet; a call from the card closes the card and the sheet.
TEST_F(ContactCardViews, AnEmployeeCardOverTheNewCallSheetGoesBackToItAndACallClosesBoth) {
  QObject* sheet = openSheetAt(QUrl("qrc:/Voxline/Call/BookSheet.qml"), {{"context", ctx()}, {"title", "New call"}});
  ASSERT_TRUE(sheet);
  QPointer<QObject> alive(sheet);
  // The row's avatar opens the card (the row may stand below the sheet's visible part).
  auto openCard = [&] {
    ASSERT_TRUE(waitUntil([&] { return findIn("employeeRow_102", "employeeAvatar") != nullptr; }, 15000));
    QMetaObject::invokeMethod(findAnywhere("employeeRow_102"), "openCard");
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageView"; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !findIn("employeeRow_102", "employeeAvatar"); }, 3000)) << "nothing covers the card";
  };
  openCard();
  click("backButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 5000));
  openCard();
  click("cardExtension");
  EXPECT_TRUE(waitUntil([&] { return depth() == 1 && !alive; }, 5000)) << currentRoute().toStdString();
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
}

TEST_F(ContactCardViews, AnUnknownCallerIsSavedFromTheCallScreenAndTheCallTakesTheName) {
  auto& store = RepositoryList::instance().telephonyDataStoreRepository();
  order({{"X-Uniqueid", "card.create"}}, 30000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("card.create")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("card.create"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  const QString number = state().activeCall->number;
  ASSERT_TRUE(push("CallView", {{"context", ctx()}, {"number", number}}));
  ASSERT_TRUE(waitVisible("createContactButton"));
  EXPECT_TRUE(enabled("createContactButton"));
  EXPECT_FALSE(store.getTelephonyData(number).id) << "no client has this number";

  click("createContactButton");
  ASSERT_TRUE(waitVisible("createContactModal"));
  EXPECT_EQ(textOf("selectActionTitle"), "Select action");
  // As high as its title and two rows, with no empty area under them.
  EXPECT_LE(findAnywhere("createContactModal")->height(), 56 + 2 * 57 + 24);
  EXPECT_GE(findAnywhere("createContactModal")->height(), 56 + 2 * 57);
  screenshots("sheet_create_contact");
  click("createNewContact");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientActionView"; }, 3000));
  // The sheet gives way to the page (its fade ends before the page takes input).
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("createContactModal"); }, 3000));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(textOf("direction_phone_" + directionKey("phones", 0) + "Input"), number);
  EXPECT_FALSE(enabled("saveContactButton"));
  type("fullNameInput", "Caller Saved From The Call");
  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 10000)) << "only the page closes";
  EXPECT_EQ(lastWrite("/minicrm/contacts")["body"]["contactDirections"].dump(), json::array({newDirection(number.toStdString())}).dump());
  ASSERT_TRUE(waitUntil([&] { return textOf("callName") == "Caller Saved From The Call"; }, 5000)) << textOf("callName").toStdString();
  EXPECT_EQ(state().activeCall->clientName, "Caller Saved From The Call");
  const TelephonyData data = store.getTelephonyData(number);
  EXPECT_EQ(data.name, "Caller Saved From The Call");
  EXPECT_TRUE(data.id);
  // The call bar of the talking call shows the name too (the header's, once the body is scrolled).
  findAnywhere("callBody")->setProperty("contentY", 60);
  ASSERT_TRUE(waitUntil([&] { return textOf("callBarTalkingName").contains("Caller Saved From The Call"); }, 5000))
      << textOf("callBarTalkingName").toStdString();
  findAnywhere("callBody")->setProperty("contentY", 0);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
  spin(800);

  // A second call from the number, no longer known (another sign-in): add it to an existing client.
  store.clear();
  if (currentRoute() == "CallView") QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  order({{"X-Uniqueid", "card.add"}}, 30000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("card.add")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("card.add"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(push("CallView", {{"context", ctx()}, {"number", number}}));
  click("createContactButton");
  ASSERT_TRUE(waitVisible("createContactModal"));
  click("addToExisting");
  ASSERT_TRUE(waitVisible("clientRow_2"));
  EXPECT_EQ(textOf("selectContactTitle"), "Select contact");
  screenshots("sheet_create_contact_existing");
  // The back arrow returns to the first step; the book comes back as it was.
  click("selectContactBack");
  EXPECT_TRUE(visibleItem("selectActionTitle"));
  click("addToExisting");
  ASSERT_TRUE(waitVisible("clientRow_2"));
  const Client two = testing_support::run(RepositoryList::instance().miniCrmRepository().getClientById("2"));
  clickItem(findIn("clientRow_2", "clientAddButton"));
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("createContactModal"); }, 3000));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 10000));
  EXPECT_EQ(lastWrite("/minicrm/contacts/2")["httpMethod"], "PUT");
  ASSERT_TRUE(waitUntil([&] { return textOf("callName") == two.fullName; }, 5000)) << textOf("callName").toStdString();
  EXPECT_EQ(store.getTelephonyData(number).id, two.id);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
}

TEST_F(ContactCardViews, AUserWithACrmIntegrationIsToldNotImplement) {
  User u = *RepositoryList::instance().userRepository().getUser();
  u.crmIntegrationExists = true;
  RepositoryList::instance().userRepository().setUser(u);
  closeBloc();
  openBloc();
  context.voipBloc = bloc.get();
  order({{"X-Uniqueid", "card.crm"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("card.crm")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("card.crm"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(push("CallView", {{"context", ctx()}}));
  const int before = depth();
  click("createContactButton");
  spin(200);
  EXPECT_EQ(lastAlert(), "Not implement");
  EXPECT_EQ(depth(), before);
  EXPECT_FALSE(visibleItem("createContactModal"));
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
}

// A client's card opened with "Info" from the call screen's create-contact
// sheet: the call ends, the call screen removes itself (and the sheet it owns,
// with its book), and the card still works: its Call shows a call screen that
// shows the call and hangs it up, and its removal goes through.
TEST_F(ContactCardViews, ACardFromTheCallScreensSheetOutlivesTheCallScreen) {
  const Client echo = storeClient("Echo Line After The Call", {"900"});
  ASSERT_TRUE(echo.id);
  order({{"X-Uniqueid", "card.outlives"}}, 30000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("card.outlives")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("card.outlives"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(push("CallView", {{"context", ctx()}, {"number", state().activeCall->number}}));
  click("createContactButton");
  ASSERT_TRUE(waitVisible("createContactModal"));
  click("addToExisting");
  QQuickItem* bookItem = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (bookItem = findAnywhere("createContactBook")) != nullptr; }, 5000));
  qobject_cast<ContactBookModel*>(bookItem->property("book").value<QObject*>())->setSearchText("Echo Line After The Call");
  const QString row = QStringLiteral("clientRow_%1").arg(*echo.id);
  ASSERT_TRUE(waitVisible(row));
  clickItem(findIn(row, "clientRowHead"));
  ASSERT_TRUE(waitUntil([&] { return findIn(row, "clientInfo") != nullptr; }, 3000));
  clickItem(findIn(row, "clientInfo"));
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 5000));
  QPointer<QQuickItem> book(bookItem);

  // The caller hangs up; the call screen goes from under the card, and the sheet and its book with it.
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
  ASSERT_TRUE(waitUntil([&] { return !nav->property("routeNames").toStringList().contains("CallView"); }, 10000))
      << nav->property("routeNames").toStringList().join(",").toStdString();
  ASSERT_TRUE(waitUntil([&] { return book.isNull(); }, 5000)) << "the sheet's book went with the call screen";
  EXPECT_EQ(currentRoute(), "ContactPageClientView");

  // The card's Call: a call screen that shows the call and can hang up.
  click("clientCardCall");
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->number == u"900"; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 5000)) << currentRoute().toStdString();
  EXPECT_TRUE(top()->property("context").value<QObject*>()) << "the call screen has a context";
  ASSERT_TRUE(waitVisible("hangUpButton"));
  click("hangUpButton");
  ASSERT_TRUE(waitNoCalls(15000)) << "hung up from the call screen";
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 10000)) << currentRoute().toStdString();

  // Its removal goes through a book machine of the card's own.
  click("clientCardMenuButton");
  click("clientCardRemove");
  ASSERT_TRUE(waitVisible("removeContactDialog"));
  alerts->clear();
  click("removeContactYes");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "StandInPage"; }, 15000)) << currentRoute().toStdString();
  EXPECT_FALSE(sawAlert("An error occurred while retrieving data. Please reload your data using the button below."));
  EXPECT_EQ(service->requests("/minicrm/contacts/" + QString::number(*echo.id)).back()["httpMethod"], "DELETE");
}

// The dialog leaves the manager (here: transferred) while a client's card,
// opened from the chat's add-to-existing sheet, stands over the chat: the chat
// closes with what stands on it, and its route answers.
TEST_F(ContactCardViews, ADialogThatLeavesClosesItsChatAndTheCardOverIt) {
  // The route's answer lands in the name of a holder of the test's own.
  QObject store;
  QQmlEngine::setObjectOwnership(&store, QQmlEngine::CppOwnership);
  const QJSValue onResult = engine.evaluate("(function(h) { return function(r) { h.objectName = r === true ? 'true' : String(r) } })")
                                .call({engine.newQObject(&store)});
  bool ok = false;
  QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(bool, ok), Q_ARG(QString, "MessengerDialogChatView"),
                            Q_ARG(QVariantMap, (QVariantMap{{"dialog", QVariantMap{{"id", "d-1004"}, {"integrationName", "facebookMessenger"},
                                                                                  {"fio", ""}, {"phone", ""}, {"userName", ""}}},
                                                            {"messengerBloc", QVariant()}, {"context", ctx()}})),
                            Q_ARG(QJSValue, onResult));
  ASSERT_TRUE(ok);
  QQuickItem* chat = top();
  auto* vm = chat->property("model").value<QObject*>();
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->property("page").toString() == "loaded"; }, 15000));
  // The add-to-existing sheet of the chat, as its action opens it.
  QMetaObject::invokeMethod(chat, "act", Q_ARG(QVariant, 2));
  ASSERT_TRUE(waitVisible("clientRow_2"));
  clickItem(findIn("clientRow_2", "clientRowHead"));
  ASSERT_TRUE(waitUntil([&] { return findIn("clientRow_2", "clientInfo") != nullptr; }, 3000));
  clickItem(findIn("clientRow_2", "clientInfo"));
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 5000));
  ASSERT_EQ(depth(), 3);

  QMetaObject::invokeMethod(vm, "transfer", Q_ARG(QString, "lumo-502"), Q_ARG(QString, QString()));
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000)) << nav->property("routeNames").toStringList().join(",").toStdString();
  EXPECT_EQ(currentRoute(), "StandInPage");
  EXPECT_EQ(store.objectName(), "true") << "the chat's route answers the transfer";
  spin(300);
  EXPECT_EQ(depth(), 1);
  EXPECT_FALSE(visibleItem("addContactToExistingSheet"));
}

// Directions the page does not show (a "fax" another system stored, one typed
// "unknown") stay stored through a rename, and the contact book's row shows the
// new name at once.
TEST_F(ContactCardViews, ARenameKeepsTheDirectionsThePageDoesNotShowAndTheBookFollows) {
  const Client stored = storeClient("Mykola Lysenko", {"+380 67 000 22 11"});
  ASSERT_TRUE(stored.id);
  const json all = service->control("POST", "minicrm/directions",
                                    {{"contactId", *stored.id},
                                     {"directions", {{{"type", "fax"}, {"name", "office"}, {"value", "+380 44 000 22 11"}},
                                                     {{"type", "unknown"}, {"name", "other"}, {"value", "pager 42"}}}}});
  ASSERT_EQ(all["contactDirections"].size(), 3u) << all.dump();
  ASSERT_TRUE(openBook());
  auto* bookModel = qobject_cast<ContactBookModel*>(book->property("book").value<QObject*>());
  bookModel->setSearchText("Mykola Lysenko");
  ASSERT_TRUE(waitUntil([&] { return bookModel->clients()->count() == 1; }, 10000));
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", *stored.id}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_EQ(pageModel()->phones()->count(), 1) << "the fax and the unknown direction are not shown";
  type("fullNameInput", "Mykola Vitaliyovych Lysenko");
  service->clearRequests();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000));
  const json put = lastWrite("/minicrm/contacts/" + QString::number(*stored.id));
  ASSERT_EQ(put["httpMethod"], "PUT");
  json expected = json::array();
  for (const json& d : all["contactDirections"]) expected.push_back({{"@id", d["@id"]}});
  EXPECT_EQ(put["body"]["contactDirections"].dump(), expected.dump());
  const json after = service->control("POST", "minicrm/directions", {{"contactId", *stored.id}, {"directions", json::array()}});
  EXPECT_EQ(after["contactDirections"].dump(), all["contactDirections"].dump()) << "every direction still stored";
  // The book's row follows the save without a reload.
  ASSERT_TRUE(waitUntil([&] {
    return bookModel->clients()->count() == 1 &&
           bookModel->clients()->get(0).value("fullName").toString() == "Mykola Vitaliyovych Lysenko";
  }, 5000)) << bookModel->clients()->get(0).value("fullName").toString().toStdString();
}

// A save the mini-CRM refuses once: the form stays with the edit, Save stays
// enabled, the alert says the save failed; the next press saves.
TEST_F(ContactCardViews, AFailedSaveKeepsTheFormAndSaveAndSaysSo) {
  const Client stored = storeClient("Lesya Fail", {"+380 67 000 33 11"});
  ASSERT_TRUE(stored.id);
  ASSERT_TRUE(push("ContactPageClientActionView", {{"kind", "edit"}, {"contactId", *stored.id}, {"callerContext", ctx()}}));
  ASSERT_TRUE(waitVisible("contactPageForm"));
  type("fullNameInput", "Lesya Fail Fail");
  ASSERT_TRUE(enabled("saveContactButton"));
  const std::string path = "/minicrm/contacts/" + std::to_string(*stored.id);
  service->addRule({{"path", path}, {"httpMethod", "PUT"}, {"status", 500}, {"times", 1}});
  alerts->clear();
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return !lastAlert().isEmpty(); }, 10000));
  EXPECT_TRUE(lastAlert().startsWith("The contact could not be saved: ")) << lastAlert().toStdString();
  ASSERT_TRUE(waitVisible("contactPageForm"));
  EXPECT_FALSE(visibleItem("contactPageError"));
  EXPECT_EQ(textOf("fullNameInput"), "Lesya Fail Fail");
  EXPECT_TRUE(enabled("saveContactButton"));
  EXPECT_EQ(currentRoute(), "ContactPageClientActionView");
  screenshots("editor_save_failed");
  click("saveContactButton");
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000));
  EXPECT_EQ(lastWrite(QString::fromStdString(path))["body"]["fullName"], "Lesya Fail Fail");
}
