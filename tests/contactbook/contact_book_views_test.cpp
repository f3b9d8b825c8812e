// The contact book on its real views against the local service's demo
// project (120 mini-CRM clients, 50 a page; the staff and departments of
// project 1001), signed in as Olena (staff 7001, extension 101) with the real
// telephony state machine registered through the local Kamailio: the tabs of
// each mode, paging by scrolling, the search and its 1-2 character rule, the
// staff filters, the error page with its reload, the employee card and the
// five-calls alert. Rendered under Xvfb, looked at in screenshots.
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cstdio>
#include <functional>
#include <QTest>

#include "../callscreen/call_test_context.h"
#include "../telephony/telephony_suite.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/contact_book/contact_book_model.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "repositories/contact_book_repository.h"
#include "scroll_input.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

class ContactBookViews : public TelephonySuite {
 protected:
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    TelephonySuite::SetUpTestSuite();
    bloc::registerQmlTypes();
    i18n::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
    ContactBookBloc::registerFactory();
    InsideInfoCRMBloc::registerFactory();
    InsideInfoZVXBloc::registerFactory();
  }

  void SetUp() override {
    TelephonySuite::SetUp();
    service->reset();
    service->clearRules();
    // Olena's own account of project 1001: staff 7001, extension 101, the mini-CRM token, no CRM integration.
    signInAccount(1001, 501);
    // Each test reads the service afresh, not a book a test before it left in the cache.
    RepositoryList::instance().contactBookRepository().dispose();
    i18n::Translations::instance().attach(&engine);
    shown = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
    window.resize(400, 710);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { objectName: \"nav\"; transitionMs: 0; routes: ({ \"StandInPage\": \"qrc:/Voxline/Ui/ComingSoonPage.qml\" }) }", QUrl("qrc:/book_test.qml"));
    nav = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(nav) << c.errorString().toStdString();
    nav->setParentItem(window.contentItem());
    nav->setSize(window.size());
    context.navigator = nav;
    // The page the book's pages are pushed over (the main window's, here a stand-in page of the test's own).
    QMetaObject::invokeMethod(nav, "push", Q_ARG(QString, QStringLiteral("StandInPage")), Q_ARG(QVariantMap, {}),
                              Q_ARG(QJSValue, QJSValue()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    delete nav;
    nav = nullptr;
    spin(50);
    service->clearRules();
    TelephonySuite::TearDown();
  }

  // The book in one mode as the first route of the navigator.
  QQuickItem* openBook(const QString& mode, const QString& extra = {}) {
    QQmlComponent c(&engine);
    c.setData(QStringLiteral("import QtQuick\nimport Voxline.ContactBook\nContactBookView { %1: true; %2 }")
                  .arg(mode, extra).toUtf8(),
              QUrl("qrc:/book_test_view.qml"));
    EXPECT_TRUE(c.isReady()) << c.errorString().toStdString();
    if (!c.isReady()) return nullptr;
    QVariantMap props{{"callerContext", QVariant::fromValue<QObject*>(&context)}};
    auto* item = qobject_cast<QQuickItem*>(c.createWithInitialProperties(props));
    EXPECT_TRUE(item) << c.errorString().toStdString();
    if (!item) return nullptr;
    item->setParentItem(nav);
    item->setSize(nav->size());
    book.reset(item);
    return item;
  }
  bool loaded(int timeoutMs = 15000) {
    return waitUntil([&] { return book && bookState() == "ContactBookLoadedState"; }, timeoutMs);
  }
  QString bookState() const {
    auto* b = book->property("bloc").value<QObject*>();
    return b ? b->property("stateName").toString() : QString();
  }
  ContactBookModel* model() const { return qobject_cast<ContactBookModel*>(book->property("book").value<QObject*>()); }
  ContactBookBloc* machine() const { return qobject_cast<ContactBookBloc*>(book->property("bloc").value<QObject*>()); }

  QQuickItem* findAnywhere(const QString& name) {
    QQuickItem* root = window.contentItem();
    while (root->parentItem()) root = root->parentItem();
    return testing_support::findVisible(root, name);
  }
  bool visibleItem(const QString& name) { return findAnywhere(name) != nullptr; }
  // A named item inside a named item (a row's button).
  QQuickItem* findIn(const QString& outer, const QString& name) {
    QQuickItem* o = findAnywhere(outer);
    return o ? testing_support::findVisible(o, name) : nullptr;
  }
  void click(const QString& name) {
    QQuickItem* i = nullptr;
    ASSERT_TRUE(waitUntil([&] { i = findAnywhere(name); return i != nullptr; }, 5000)) << name.toStdString();
    clickItem(i);
  }
  void clickItem(QQuickItem* i) {
    ASSERT_TRUE(i);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    spin(60);
  }
  QStringList tabs() {
    QStringList out;
    for (const char* t : {"tabClients", "tabEmployees", "tabDepartments"})
      if (visibleItem(t)) out << QString(t).mid(3);
    return out;
  }
  void screenshots(const QString& name) {
    for (int width : {320, 400, 600}) {
      window.resize(width, 710);
      nav->setSize(window.size());
      if (book) book->setSize(nav->size());
      spin(300);
      testing_support::saveScreenshot(window, QString("contactbook_%1_%2").arg(name).arg(width));
      const QStringList clipped = testing_support::clippedTexts(window).filter(QRegularExpression("^(?!.*clipped by QQuickListView)"));
      EXPECT_EQ(clipped.join("\n").toStdString(), "") << name.toStdString() << " at " << width;
    }
    window.resize(400, 710);
    nav->setSize(window.size());
    if (book) book->setSize(nav->size());
    spin(100);
  }
  QQuickItem* list(const QString& name) { return findAnywhere(name); }
  int rows(const QString& listName) {
    QQuickItem* l = list(listName);
    return l ? l->property("count").toInt() : -1;
  }
  void scrollToEnd(const QString& listName) {
    QQuickItem* l = list(listName);
    ASSERT_TRUE(l);
    QMetaObject::invokeMethod(l, "positionViewAtEnd");
    spin(50);
  }
  int clientRequests(const QString& search = {}) {
    int n = 0;
    for (const auto& r : service->requests("/minicrm/*")) {
      const std::string path = r.value("path", std::string());
      if (path.find("/minicrm/api/clients") == std::string::npos && path.find("clients") == std::string::npos) continue;
      if (search.isEmpty() || QString::fromStdString(r.dump()).contains(QUrl::toPercentEncoding(search))) ++n;
    }
    return n;
  }

  QQmlEngine engine;
  QQuickWindow window;
  CallTestContext context;
  QQuickItem* nav = nullptr;
  std::unique_ptr<QQuickItem> book;
  std::unique_ptr<QSignalSpy> shown;
};

}  // namespace

TEST_F(ContactBookViews, EachModeShowsItsTabs) {
  struct Mode {
    const char* flag;
    QStringList tabs;  // none: no tab bar
    QStringList pages;
  };
  const std::vector<Mode> modes = {
      {"main", {"Clients", "Employees", "Departments"}, {"ClientsView"}},
      {"transfer", {"Employees", "Departments"}, {"EmployeesView"}},
      {"closeAfterCall", {"Employees", "Departments"}, {"EmployeesView"}},
      {"addToExisting", {}, {"ClientsView"}},
      {"transferDialog", {}, {"EmployeesView"}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.flag);
    ASSERT_TRUE(openBook(m.flag, m.flag == QString("addToExisting") ? "number: \"380441234567\"" : ""));
    ASSERT_TRUE(loaded());
    spin(200);
    EXPECT_EQ(tabs(), m.tabs);
    EXPECT_EQ(visibleItem("contactBookTabBar"), !m.tabs.isEmpty());
    for (const QString& p : m.pages) EXPECT_TRUE(visibleItem(p)) << p.toStdString();
    screenshots(QString("mode_%1").arg(m.flag));
    if (m.tabs.size() > 1) {
      // The other tabs, looked at too.
      for (const QString& t : m.tabs.mid(1)) {
        click("tab" + t);
        spin(200);
        EXPECT_TRUE(visibleItem(t + "View")) << t.toStdString();
        screenshots(QString("mode_%1_%2").arg(m.flag, t.toLower()));
      }
    }
    book.reset();
    spin(50);
  }
}

TEST_F(ContactBookViews, TheClientsArePagedByScrollingToTheEndAndATallWindowFillsItself) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 50; }, 5000)) << rows("clientsList");
  EXPECT_TRUE(visibleItem("clientsPaging")) << "a progress row below a page with more to come";
  // A first page taller than the window asks for nothing more until its end is reached.
  spin(1500);
  ASSERT_EQ(rows("clientsList"), 50) << "a page nobody scrolled to was loaded";
  screenshots("clients");
  // Opening a row shows its actions; it stays open while pages come.
  click("clientRowHead");
  EXPECT_TRUE(visibleItem("clientActions"));
  screenshots("clients_open_row");
  const KeyedListModel::Stats before = model()->clients()->stats();
  scrollToEnd("clientsList");
  // The list still stands at its end when the second page comes, so the third may follow at once.
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") >= 100; }, 10000)) << rows("clientsList");
  scrollToEnd("clientsList");
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 120; }, 10000)) << rows("clientsList");
  // Pages are appended, never reset or removed.
  EXPECT_EQ(model()->clients()->stats().removed, before.removed);
  EXPECT_EQ(model()->clients()->stats().inserted - before.inserted, 70);
  EXPECT_TRUE(visibleItem("clientActions")) << "the open row survives the pages";
  scrollToEnd("clientsList");
  spin(500);
  EXPECT_FALSE(model()->hasMoreClients());
  EXPECT_FALSE(visibleItem("clientsPaging"));
  EXPECT_EQ(rows("clientsList"), 120);
  book.reset();

  // A window taller than a first page: the next pages load until the view is filled.
  window.resize(400, 4200);
  nav->setSize(window.size());
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(waitUntil([&] { return rows("clientsList") >= 100; }, 15000)) << rows("clientsList");
}

TEST_F(ContactBookViews, SearchingWithNonLatinTextAndTheRuleOfOneOrTwoCharacters) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 50; }, 5000));
  service->clearRequests();
  ContactBookModel* m = model();
  // Three letters of a Cyrillic name: one search 750 ms after the last change.
  m->setSearchText("Оле");
  spin(300);
  EXPECT_EQ(m->searchesSent(), 0);
  ASSERT_TRUE(waitUntil([&] { return m->search() == "Оле" && m->clientsShown(); }, 5000));
  EXPECT_EQ(m->searchesSent(), 1);
  ASSERT_GT(rows("clientsList"), 0);
  for (int i = 0; i < m->clients()->count(); ++i)
    EXPECT_TRUE(m->clients()->get(i).value("fullName").toString().contains("Оле", Qt::CaseInsensitive) ||
                !m->clients()->get(i).value("phones").toList().isEmpty());
  screenshots("clients_search");
  // "Олек" then, within the pause, "Ол": no search for "Олек" ever goes out, and
  // the list shows nothing of a text the field no longer holds.
  const int sent = m->searchesSent();
  m->setSearchText("Олек");
  spin(200);
  m->setSearchText("Ол");
  EXPECT_FALSE(m->clientsShown());
  spin(1200);
  EXPECT_EQ(m->searchesSent(), sent + 1) << "only the way back to the unfiltered book";
  ASSERT_TRUE(waitUntil([&] { return m->search() == "" && m->clientsShown(); }, 5000));
  for (const auto& r : service->requests("/minicrm/*"))
    EXPECT_EQ(QString::fromStdString(r.dump()).contains(QUrl::toPercentEncoding("Олек")), false);
  // A search without a match says so under the field.
  EXPECT_FALSE(visibleItem("clientsNothingFound"));
  m->setSearchText("Жжжжж");
  ASSERT_TRUE(waitUntil([&] { return m->search() == "Жжжжж" && m->clientsShown(); }, 5000));
  ASSERT_TRUE(waitUntil([&] { return visibleItem("clientsNothingFound"); }, 3000));
  EXPECT_EQ(rows("clientsList"), 0);
  EXPECT_TRUE(visibleItem("clientsSearch"));
  screenshots("clients_nothing_found");
  m->setSearchText("");
  ASSERT_TRUE(waitUntil([&] { return m->search() == "" && m->clientsShown(); }, 5000));
  EXPECT_FALSE(visibleItem("clientsNothingFound"));
  const int afterNoMatch = m->searchesSent();
  // Two letters on an unfiltered book send nothing.
  m->setSearchText("Т");
  m->setSearchText("Та");
  spin(1000);
  EXPECT_EQ(m->searchesSent(), afterNoMatch);
}

// A search that failed is what the field still shows: the internet coming back
// and the error page's reload search it again, and the clients of that search
// show (no endless progress row under a list of another text).
TEST_F(ContactBookViews, AReloadAfterAFailedSearchSearchesWhatTheFieldShows) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 50; }, 5000));
  ContactBookModel* m = model();
  const struct {
    const char* text;
    bool byReloadButton;
  } cases[] = {{"Оле", false}, {"Андр", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    service->addRule({{"path", "/minicrm/contacts"}, {"httpMethod", "GET"}, {"status", 500}});
    m->setSearchText(QString::fromUtf8(c.text));
    ASSERT_TRUE(waitUntil([&] { return bookState() == "ContactBookErrorState"; }, 20000)) << bookState().toStdString();
    ASSERT_TRUE(waitUntil([&] { return visibleItem("reloadButton"); }, 5000));
    service->clearRules();
    if (c.byReloadButton) click("reloadButton");
    else machine()->internetListener()->onOnline();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(m->search(), QString::fromUtf8(c.text));
    EXPECT_TRUE(m->clientsShown());
    ASSERT_TRUE(waitUntil([&] { return rows("clientsList") > 0; }, 5000));
    EXPECT_LT(rows("clientsList"), 50);
    EXPECT_FALSE(visibleItem("clientsPaging")) << "all of the search is shown";
    QQuickItem* field = findAnywhere("clientsSearch");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), QString::fromUtf8(c.text));
  }
  screenshots("clients_search_after_failure");
}

// A client's row opens the visitor-insight page of its visitor id, with the
// CRM panel of its number above: the sessions and pages, then the same page
// when the service has no data (32404) and when it fails (with "Retry").
TEST_F(ContactBookViews, AClientRowOpensTheVisitorInsightPageWithDataWithoutDataAndAfterAFailure) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 50; }, 5000));
  const QString route = nav->property("currentRoute").toString();
  // A shown row of a client with a visitor id that has insight data.
  QQuickItem* row = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
    if (row || !i->isVisible()) return;
    const QString id = i->property("visitorId").toString();
    if (i->objectName().startsWith("clientRow_") && id.startsWith("GA1.2.") &&
        !QStringList{"GA1.2.1000045.1700000045", "GA1.2.1000073.1700000073", "GA1.2.1000093.1700000093",
                     "GA1.2.1000105.1700000105"}.contains(id)) {
      row = i;
      return;
    }
    for (QQuickItem* c : i->childItems()) walk(c);
  };
  ASSERT_TRUE(waitUntil([&] { walk(window.contentItem()); return row != nullptr; }, 5000));
  auto openInsight = [&] {
    if (!testing_support::findVisible(row, "clientVantix")) clickItem(testing_support::findVisible(row, "clientRowHead"));
    ASSERT_TRUE(waitUntil([&] { return testing_support::findVisible(row, "clientVantix") != nullptr; }, 3000));
    clickItem(testing_support::findVisible(row, "clientVantix"));
    ASSERT_TRUE(waitUntil([&] { return nav->property("currentRoute").toString() == "InsideInfoView"; }, 5000));
  };
  auto back = [&] {
    QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(waitUntil([&] { return nav->property("currentRoute").toString() == route; }, 5000));
  };
  openInsight();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("zvxGeneralInfo"); }, 15000));
  EXPECT_TRUE(visibleItem("zvxTopPages"));
  EXPECT_TRUE(visibleItem("zvxAllSessions"));
  // With the client's number, the CRM panel of that number above.
  auto* page = nav->property("currentItem").value<QQuickItem*>();
  ASSERT_TRUE(page);
  if (!page->property("number").isNull()) {
    EXPECT_TRUE(waitUntil([&] { return visibleItem("crmLoaded"); }, 15000));
  }
  // The page scrolls (its sessions below the window are clipped by design): one look at 400.
  testing_support::saveScreenshot(window, "contactbook_insight_page_from_row_400");
  back();

  service->addRule({{"path", "/rpc/analytics"}, {"rpcMethod", "getZvxVantixData"}, {"error", {{"code", 32404}, {"message", "No data"}}}});
  openInsight();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("zvxNoData"); }, 15000));
  EXPECT_FALSE(visibleItem("zvxRetryButton")) << "no data is not a failure";
  back();

  service->clearRules();
  service->addRule({{"path", "/rpc/analytics"}, {"rpcMethod", "getZvxVantixData"}, {"status", 503}});
  openInsight();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("zvxRetryButton"); }, 20000));
  EXPECT_FALSE(visibleItem("zvxNoData"));
  service->clearRules();
  click("zvxRetryButton");
  EXPECT_TRUE(waitUntil([&] { return visibleItem("zvxGeneralInfo"); }, 15000));
  back();
}

TEST_F(ContactBookViews, TheOnlineAndDepartmentFiltersOfTheEmployeesTab) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  click("tabEmployees");
  ContactBookModel* m = model();
  // A fresh book lists only who is online, the user first and marked.
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() == 7; }, 5000)) << m->employees()->count();
  EXPECT_EQ(m->employees()->get(0).value("extensionNumber").toString(), "101");
  EXPECT_TRUE(m->employees()->get(0).value("isMe").toBool());
  EXPECT_FALSE(findIn("employeeRow_101", "tileCallButton")->isEnabled());
  // Hovering a name the row shows whole shows no tooltip repeating it over the next rows.
  {
    const QString second = "employeeRow_" + m->employees()->get(1).value("extensionNumber").toString();
    QQuickItem* name = findIn(second, "employeeName");
    ASSERT_TRUE(name);
    QObject* hover = nullptr;
    for (QObject* c : name->children())
      if (QByteArray(c->metaObject()->className()).contains("HoverHandler")) hover = c;
    ASSERT_TRUE(hover);
    QTest::mouseMove(&window, name->mapToScene(QPointF(10, name->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return hover->property("hovered").toBool(); }, 3000));
    EXPECT_FALSE(name->property("truncated").toBool());
    QQuickItem* tip = nullptr;
    for (QQuickItem* c : name->childItems())
      if (c->objectName() == "employeeNameTip") tip = c;
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->isVisible()) << "a whole name needs no tooltip";
    QTest::mouseMove(&window, QPoint(1, 1));
  }
  screenshots("employees_online");
  click("onlineFilter");
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() == 12; }, 5000)) << m->employees()->count();
  EXPECT_FALSE(findIn("employeeRow_105", "tileCallButton")->isEnabled()) << "offline";
  // "No department" keeps those without one; a department as well adds its members.
  click("departmentMenuButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("departmentBox_none"); }, 3000));
  screenshots("department_menu");
  click("departmentBox_none");
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() == 2; }, 5000)) << m->employees()->count();
  EXPECT_TRUE(visibleItem("departmentMenu")) << "the menu stays open";
  click("departmentBox_14");
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() == 5; }, 5000)) << m->employees()->count();
  EXPECT_EQ(m->onlyDepartments(), QStringList({"14", "none"}));
}

namespace {
// Bounds that a loaded machine meets in both builds and a stall does not (a
// scroll stalled for 5 s and kept 360 MB); the figures belong to the benchmark
// (bench/contactbook, ScrollEmployees). AddressSanitizer keeps freed memory in
// its quarantine, so the memory is only held to its bound in the optimised build.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLongestStepMs = 1500;
constexpr double kKeptMb = 1e9;
#else
constexpr double kLongestStepMs = 300;
constexpr double kKeptMb = 60;
#endif
}  // namespace

// A project of 12,000 employees (made by the local service): the employees tab
// scrolled as a user scrolls it (fast wheel notches, the scroll bar dragged to
// the end, flicks back) answers every input with a frame without a stall, and
// the memory the rows took on the way is given back.
TEST_F(ContactBookViews, ScrollingTwelveThousandEmployeesIsSmoothAndGivesTheMemoryBack) {
  const json generated = service->control("POST", "staff/generate", {{"count", 12000}});
  ASSERT_GE(generated.value("staff", 0), 12000) << generated.dump();
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded(30000));
  click("tabEmployees");
  ContactBookModel* m = model();
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() >= 12000; }, 15000)) << m->employees()->count();
  QQuickItem* l = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (l = list("employeesList")) != nullptr; }, 5000));
  spin(500);
  const double shownMb = testing_support::residentMb();
  testing_support::FrameTimes frames(window);
  testing_support::UserScroll run;
  testing_support::scrollLikeAUser(window, l, frames, run);
  const double endMb = testing_support::residentMb();
  spin(2000);
  const double settledMb = testing_support::residentMb();
  for (const auto& [name, part] : {std::pair{"wheel", run.wheel}, {"scroll bar", run.drag}, {"flicks", run.flick}})
    std::printf("12,000 employees, %s: %d steps, longest %.1f ms (step %d), %d over 100 ms\n", name, part.steps,
                part.longestStepMs, part.longestAt, part.over100Ms);
  std::printf("12,000 employees: the wheel to y %.0f; %d frames, longest %.1f ms; memory %.0f MB shown, %.0f MB at the end, "
              "%.0f MB 2 s later\n",
              run.wheelEndY, frames.count(), frames.longest(), shownMb, endMb, settledMb);
  EXPECT_FALSE(run.stalled()) << "an input got no frame";
  EXPECT_TRUE(run.reachedEnd) << "the scroll bar took the list to its end";
  EXPECT_LE(run.longestStepMs(), kLongestStepMs) << "a step of the scroll stalled";
  EXPECT_LE(settledMb - shownMb, kKeptMb) << "the scroll kept what its rows took";
  // The flicks went back up from the end; the wheel went down from the top.
  EXPECT_GT(run.wheel.steps, 0);
  EXPECT_FALSE(l->property("atYEnd").toBool()) << "the flicks moved the list";
  book.reset();
  service->control("POST", "staff/generate", {{"count", 0}});
}

// The clients tab of a project of 12,000 employees: the pages that a scroll
// to the end of the clients loads, a key typed in the search and the online
// filter switched off and on make no employee row again (each new state of
// the book used to make all 12,000 and compare them: a stall each page), and
// the scroll answers every input without a stall.
TEST_F(ContactBookViews, TheClientsOfAProjectOfTwelveThousandEmployeesScrollWithoutRemakingTheStaff) {
  ASSERT_GE(service->control("POST", "staff/generate", {{"count", 12000}}).value("staff", 0), 12000);
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded(30000));
  ContactBookModel* m = model();
  ASSERT_TRUE(waitUntil([&] { return m->employees()->count() >= 12000 && rows("clientsList") == 50; }, 15000));
  const int made = m->staffRowsMade();
  EXPECT_GE(made, 12000);
  QQuickItem* l = list("clientsList");
  ASSERT_TRUE(l);
  spin(300);
  testing_support::FrameTimes frames(window);
  testing_support::UserScroll run;
  run.wheelSteps = 400;
  run.dragSteps = 30;
  run.flicks = 1;
  testing_support::scrollLikeAUser(window, l, frames, run);
  ASSERT_TRUE(waitUntil([&] { return rows("clientsList") == 120; }, 15000)) << rows("clientsList");
  std::printf("clients over 12,000 employees: wheel %d steps (longest %.1f ms), scroll bar %d (longest %.1f ms), flicks %d (longest %.1f ms)\n",
              run.wheel.steps, run.wheel.longestStepMs, run.drag.steps, run.drag.longestStepMs, run.flick.steps,
              run.flick.longestStepMs);
  EXPECT_FALSE(run.stalled()) << "an input got no frame";
  EXPECT_LE(run.longestStepMs(), kLongestStepMs) << "a step of the scroll stalled";
  // A key typed (one character: no search) and taken back; the online filter off and on again.
  m->setSearchText("O");
  m->setSearchText("");
  m->setOnlyOnline(false);
  ASSERT_TRUE(waitUntil([&] { return !m->onlyOnline() && machine()->activeHandlers() == 0 && !m->fetchingPage(); }, 15000));
  m->setOnlyOnline(true);
  ASSERT_TRUE(waitUntil([&] { return m->onlyOnline() && machine()->activeHandlers() == 0; }, 15000));
  spin(300);
  EXPECT_EQ(m->staffRowsMade() - made, 0) << "employee rows made again";
  EXPECT_GE(m->employees()->count(), 12000);
  book.reset();
  service->control("POST", "staff/generate", {{"count", 0}});
}

TEST_F(ContactBookViews, AFailedLoadShowsTheErrorPageOnceAndTheReloadRecovers) {
  service->addRule({{"path", "/minicrm/*"}, {"status", 500}, {"json", {{"error", "broken"}}}, {"times", 2}});
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(waitUntil([&] { return bookState() == "ContactBookErrorState"; }, 15000)) << bookState().toStdString();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("contactBookError"); }, 3000));
  ASSERT_TRUE(waitUntil([&] { return shown->size() == 1; }, 3000));
  EXPECT_EQ(shown->at(0).at(0).toString(), "alert");
  screenshots("error");
  // The same failure again: the page stays, the alert is not repeated.
  click("reloadButton");
  ASSERT_TRUE(waitUntil([&] { return bookState() == "ContactBookErrorState"; }, 15000));
  spin(500);
  EXPECT_EQ(shown->size(), 1);
  click("reloadButton");
  EXPECT_TRUE(loaded());
  EXPECT_TRUE(waitUntil([&] { return rows("clientsList") == 50; }, 5000));
}

TEST_F(ContactBookViews, ALateCacheRefreshReplacesOnlyThePlainFirstPage) {
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  ContactBookBloc* b = machine();
  ASSERT_TRUE(waitUntil([&] { return b->loaded()->contactBook.clientsData.clients.size() == 50; }, 5000));
  const ContactBook plain = b->loaded()->contactBook;
  ContactBook older = plain;
  older.clientsData.clients = older.clientsData.clients.mid(0, 10);
  // Shown as it is: the refresh of the plain page replaces it.
  b->add<ContactBookDeferredUpdateEvent>(older);
  ASSERT_TRUE(waitUntil([&] { return b->loaded()->contactBook.clientsData.clients.size() == 10; }, 3000));
  b->add<ContactBookDeferredUpdateEvent>(plain);
  ASSERT_TRUE(waitUntil([&] { return b->loaded()->contactBook.clientsData.clients.size() == 50; }, 3000));
  // Paged since: the refresh of page 1 does not throw the second page away.
  ASSERT_TRUE(b->loadNextPage());
  ASSERT_TRUE(waitUntil([&] { return b->loaded()->contactBook.clientsData.clients.size() == 100; }, 10000));
  b->add<ContactBookDeferredUpdateEvent>(plain);
  spin(300);
  EXPECT_EQ(b->loaded()->contactBook.clientsData.clients.size(), 100);
  // Searched since: the refresh does not bring back the unfiltered clients.
  model()->setSearchText("Олена");
  ASSERT_TRUE(waitUntil([&] { return b->loaded()->search == "Олена" && b->activeHandlers() == 0; }, 10000));
  const qsizetype found = b->loaded()->contactBook.clientsData.clients.size();
  b->add<ContactBookDeferredUpdateEvent>(plain);
  spin(300);
  EXPECT_EQ(b->loaded()->contactBook.clientsData.clients.size(), found);
  EXPECT_EQ(b->loaded()->search, "Олена");
}

TEST_F(ContactBookViews, TheEmployeeCardCallsAndRefusesASixthCall) {
  openBloc();
  context.voipBloc = bloc.get();
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  click("tabEmployees");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("employeeRow_102"); }, 5000));
  // The card of a colleague: the title of the ordinary book, the extension and the directions.
  clickItem(findIn("employeeRow_104", "employeeAvatar"));
  ASSERT_TRUE(waitUntil([&] { return visibleItem("ContactPageView"); }, 5000));
  EXPECT_EQ(findAnywhere("simplePageTitle")->property("text").toString(), "Contact Info");
  EXPECT_TRUE(visibleItem("cardDirection_1"));
  screenshots("employee_card");
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(200);
  // Five calls open: a row's call button says so and calls nothing.
  for (int i = 0; i < 5; ++i) {
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callsCount() == i + 1 && s.activeCall &&
                                                        s.activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000));
  }
  shown->clear();
  clickItem(findIn("employeeRow_102", "tileCallButton"));
  ASSERT_TRUE(waitUntil([&] { return shown->size() == 1; }, 3000));
  EXPECT_EQ(shown->at(0).at(1).toString(), "You have reached maximum active calls");
  spin(500);
  EXPECT_EQ(state().callsCount(), 5);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
  context.voipBloc = nullptr;
}


// The user's own line is the extension the user is signed in with, not the
// staff record: the record is still marked " (It's you)", but only the
// employee on the user's extension cannot be called.
TEST_F(ContactBookViews, TheOwnLineIsTheSignedInExtensionAndTheStaffRecordIsMarked) {
  auto& users = RepositoryList::instance().userRepository();
  User u = *users.getUser();
  ASSERT_EQ(u.staffId, 7001);
  u.extensionNumber = QStringLiteral("104");  // Andrii Savchuk's extension, online in the fixture
  users.setUser(u);
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  click("tabEmployees");
  ASSERT_TRUE(waitUntil([&] { return findIn("employeeRow_101", "tileCallButton") && findIn("employeeRow_104", "tileCallButton"); }, 5000));
  EXPECT_TRUE(findAnywhere("employeeRow_101")->property("isMe").toBool());
  EXPECT_TRUE(findIn("employeeRow_101", "tileCallButton")->isEnabled()) << "the staff record is another line";
  EXPECT_FALSE(findIn("employeeRow_104", "tileCallButton")->isEnabled()) << "the line the user is signed in on";
  EXPECT_TRUE(findIn("employeeRow_102", "tileCallButton")->isEnabled());
  screenshots("employees_own_line");
  // The card of the own line reacts to no tap on its extension.
  clickItem(findIn("employeeRow_104", "employeeAvatar"));
  ASSERT_TRUE(waitUntil([&] { return visibleItem("ContactPageView"); }, 5000));
  EXPECT_TRUE(findAnywhere("ContactPageView")->property("isSelf").toBool());
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(100);
  clickItem(findIn("employeeRow_101", "employeeAvatar"));
  ASSERT_TRUE(waitUntil([&] { return visibleItem("ContactPageView"); }, 5000));
  EXPECT_FALSE(findAnywhere("ContactPageView")->property("isSelf").toBool());
}

// A client's "phone" that is no number: the row's call button says so, as the card does, and calls nothing.
TEST_F(ContactBookViews, ARowsCallButtonSaysInvalidFormatForAPhoneThatIsNoNumber) {
  openBloc();
  context.voipBloc = bloc.get();
  QList<TextFieldData> fields;
  TextFieldData f;
  f.controller->text = QStringLiteral("javascript:alert(1)");
  f.id = 1;
  f.name = QStringLiteral("work");
  f.isNew = true;
  fields << f;
  const Client script = testing_support::run(
      RepositoryList::instance().miniCrmRepository().saveClient(fields, std::nullopt, QStringLiteral("Script Phone Row")));
  ASSERT_TRUE(script.id);
  ASSERT_TRUE(openBook("main"));
  ASSERT_TRUE(loaded());
  model()->setSearchText(QStringLiteral("Script Phone Row"));
  const QString row = QStringLiteral("clientRow_%1").arg(*script.id);
  ASSERT_TRUE(waitUntil([&] { return findIn(row, "clientCallButton") != nullptr; }, 10000));
  shown->clear();
  clickItem(findIn(row, "clientCallButton"));
  ASSERT_TRUE(waitUntil([&] { return !shown->isEmpty(); }, 3000));
  EXPECT_EQ(shown->last().at(1).toString(), "Invalid format");
  spin(300);
  EXPECT_EQ(state().callsCount(), 0);
  context.voipBloc = nullptr;
}
