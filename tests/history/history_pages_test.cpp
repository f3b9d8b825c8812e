// The pages opened from the rows of the call-history and clients-on-site tabs,
// with the tabs in the main window's view context (the real telephony state
// machine registered through the local Kamailio, the main window's state
// machine, the navigator the main window pushes its pages on): "Message"
// reaches the SMS chat's loaded page, "Add to existing" → a client's "Info"
// → Call places the call, and a contact created from a row names the call in
// progress with its number.
#include "../contactcard/card_views_suite.h"
#include "../mainwindow/drop_machine.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "bloc/core/core_bloc.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"

namespace {

class HistoryPages : public ContactCardViews {
 protected:
  static void SetUpTestSuite() {
    ContactCardViews::SetUpTestSuite();
    CallHistoryBloc::registerFactory();
    ClientsOnSiteBloc::registerFactory();
  }
  void SetUp() override {
    ContactCardViews::SetUp();
    RepositoryList::instance().callHistoryRepository().dispose();
    RepositoryList::instance().clientsOnSiteRepository().dispose();
    CoreBloc::Timings t;
    t.versionDelayMs = 50;
    core = std::make_unique<CoreBloc>(CoreBloc::fromRepositoryList(bloc.get(), nullptr, nullptr), nullptr, t);
    context.coreBloc = core.get();
  }
  void TearDown() override {
    tabItem.reset();
    context.coreBloc = nullptr;
    dropMachine(core);
    ContactCardViews::TearDown();
  }

  // One row in the tab: a call of mine to `number`, or a visitor who left `number`; neither a mini-CRM client.
  struct Tab {
    const char* name;
    const char* type;   // the view's module and name
    const char* title;  // the row's title, which opens it
  };
  static void oneRow(const Tab& tab, const std::string& number) {
    if (QString(tab.type) == "CallHistory") {
      service->control("POST", "calls/clear");
      service->control("POST", "calls/add", {{"call_type", "out"}, {"number", number}, {"billsec", 12}});
    } else {
      service->control("POST", "visitors/clear");
      const json arrived = service->control("POST", "visitors/arrive",
          {{"fio", "Visitor Without A Card"}, {"userfield", number}, {"client_id", "GA1.2.9.1700000009"},
           {"session_duration", 75}, {"current_page", "https://demo.local/pricing"}, {"live", false}});
      ASSERT_TRUE(arrived.contains("key")) << arrived.dump();
    }
  }
  // The tab on the main window's page, given the main window's view context, with its one row opened.
  void openRow(const Tab& tab) {
    tabItem.reset();
    QQmlComponent c(&engine);
    c.setData(QStringLiteral("import QtQuick\nimport Voxline.%1\n%1View {}").arg(QString::fromLatin1(tab.type)).toUtf8(),
              QUrl("qrc:/history_pages_tab.qml"));
    auto* item = qobject_cast<QQuickItem*>(c.createWithInitialProperties({{"context", ctx()}}));
    ASSERT_TRUE(item) << c.errorString().toStdString();
    item->setParentItem(top());
    item->setSize(nav->size());
    item->setZ(100);  // over the stand-in page's own header
    tabItem.reset(item);
    ASSERT_TRUE(waitVisible(QString::fromLatin1(tab.title))) << item->property("stateName").toString().toStdString();
    // The rows are laid out at the list's next polish.
    spin(300);
    click(QString::fromLatin1(tab.title));
    ASSERT_TRUE(waitVisible("tileMessage", 5000)) << "the row's action row";
  }
  void backToTheTab() {
    while (depth() > 1) QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
    spin(200);
  }

  static constexpr Tab kTabs[] = {{"call history", "CallHistory", "callTitle"}, {"clients on site", "ClientsOnSite", "visitorTitle"}};
  std::unique_ptr<CoreBloc> core;
  std::unique_ptr<QQuickItem> tabItem;
};

}  // namespace

TEST_F(HistoryPages, MessageOnARowOpensTheSmsChatsLoadedPage) {
  for (const Tab& tab : kTabs) {
    SCOPED_TRACE(tab.name);
    oneRow(tab, "+380 50 777 88 99");
    openRow(tab);
    click("tileMessage");
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "SMSMessengerDialogChatView"; }, 5000)) << currentRoute().toStdString();
    QObject* vm = top()->property("model").value<QObject*>();
    ASSERT_TRUE(vm);
    ASSERT_TRUE(waitUntil([&] { return vm->property("page").toString() == "loaded"; }, 15000))
        << "the chat loads: " << vm->property("page").toString().toStdString();
    spin(500);
    testing_support::saveScreenshot(window, QStringLiteral("history_sms_chat_from_%1_400").arg(QString::fromLatin1(tab.type)));
    backToTheTab();
  }
}

TEST_F(HistoryPages, AddToExistingThenAClientsInfoThenCallPlacesTheCall) {
  const Client echo = storeClient("Echo Line For A Row", {"900"});
  ASSERT_TRUE(echo.id);
  const QString row = QStringLiteral("clientRow_%1").arg(*echo.id);
  for (const Tab& tab : kTabs) {
    SCOPED_TRACE(tab.name);
    oneRow(tab, "+380 50 777 88 98");
    openRow(tab);
    click("tileAdd");
    QQuickItem* bookItem = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bookItem = findAnywhere("sheetBook")) != nullptr; }, 5000));
    qobject_cast<ContactBookModel*>(bookItem->property("book").value<QObject*>())->setSearchText("Echo Line For A Row");
    ASSERT_TRUE(waitVisible(row));
    clickItem(findIn(row, "clientRowHead"));
    ASSERT_TRUE(waitUntil([&] { return findIn(row, "clientInfo") != nullptr; }, 3000));
    clickItem(findIn(row, "clientInfo"));
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientView"; }, 5000));
    ASSERT_TRUE(waitVisible("clientCardName"));
    ASSERT_TRUE(waitUntil([&] { return !visibleItem("addContactToExistingSheet"); }, 3000)) << "nothing covers the card";
    click("clientCardCall");
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->number == u"900"; }, 15000))
        << "the card's Call sends the call event";
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 5000)) << currentRoute().toStdString();
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls(15000));
    backToTheTab();
  }
}

TEST_F(HistoryPages, AContactCreatedFromARowNamesTheCallInProgress) {
  int n = 0;
  for (const Tab& tab : kTabs) {
    SCOPED_TRACE(tab.name);
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
    oneRow(tab, "900");
    openRow(tab);
    click("tileCreate");
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "ContactPageClientActionView"; }, 5000));
    ASSERT_TRUE(waitVisible("contactPageForm"));
    const QString name = QStringLiteral("Echo Named From A Row %1").arg(++n);
    type("fullNameInput", name);
    ASSERT_TRUE(enabled("saveContactButton"));
    click("saveContactButton");
    ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 10000)) << currentRoute().toStdString();
    ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.activeCall && s.activeCall->clientName == name; }, 5000))
        << "the save reaches the call with that number";
    bloc->add<EndAllCallsVoIPEvent>();
    ASSERT_TRUE(waitNoCalls(15000));
    backToTheTab();
  }
}
