// The call-history and clients-on-site tabs and the call-history settings
// page rendered under Xvfb with their real state machines over the local
// service: the demo week in both tabs, empty, loading, failed and long
// names; the visitors on the site, none, and one arriving and leaving.
#include "../insight/views_suite.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <ctime>
#include <functional>

using testing_support::run;
using testing_support::waitUntil;

namespace {

class HistoryViews : public ViewsSuite {
 protected:
  // The demo week counts back from now, and "today" is the local date: just
  // after midnight the newest calls would be yesterday's. The suite and the
  // service it starts run in a zone where it is about noon, at any hour of CI.
  static void SetUpTestSuite() {
    savedZone = qgetenv("TZ");
    const int eastOfUtc = 12 - QDateTime::currentDateTimeUtc().time().hour();  // -11 to +12 hours
    qputenv("TZ", QByteArray("VXT") + QByteArray::number(-eastOfUtc));  // POSIX counts west of UTC
    tzset();
    ViewsSuite::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ViewsSuite::TearDownTestSuite();
    if (savedZone.isNull()) qunsetenv("TZ");
    else qputenv("TZ", savedZone);
    tzset();
  }
  static inline QByteArray savedZone;

  QString tab(const QString& type) {
    return QStringLiteral("import QtQuick\nimport Voxline.%1\n%1View { context: panelContext }").arg(type);
  }
  // Every shown item of that name.
  QList<QQuickItem*> all(const QString& name) {
    QList<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (!i->isVisible()) return;
      if (i->objectName() == name) out << i;
      for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(window.contentItem());
    return out;
  }
  int rows(const QString& list) {
    QQuickItem* v = find(list);
    return v ? v->property("count").toInt() : -1;
  }
  static json visitor(const std::string& name, const std::string& number, const std::string& id) {
    return {{"fio", name}, {"fullName", nullptr}, {"userfield", number}, {"pages", "demo.local/"},
            {"current_page", "https://demo.local/pricing?plan=1&utm_source=a-very-long-campaign-name-for-the-ellipsis"},
            {"calldate", std::to_string(QDateTime::currentSecsSinceEpoch() - 120)}, {"client_id", id},
            {"session_duration", 75}, {"zvotlContactId", nullptr}};
  }
};

}  // namespace

TEST_F(HistoryViews, CallHistoryListsTheDemoWeekInBothTabs) {
  // A tall window: every row of the first page is made, for the pictures of every kind.
  show(tab("CallHistory"), 400, 2800);
  ASSERT_TRUE(waitVisible("myCallsListRows"));
  EXPECT_EQ(rows("myCallsListRows"), 25);
  // The rows are made at the list's next polish.
  ASSERT_TRUE(waitUntil([&] { return find("callTitle") != nullptr; }, 5000));
  QQuickItem* first = find("callTitle");
  EXPECT_FALSE(text(first).isEmpty());
  // The newest nine calls of the demo week (3 to 19 minutes old) are today's: their time alone.
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(text(find("callTime"))).hasMatch()) << text(find("callTime")).toStdString();
  // Every kind of the week has its picture: incoming (in, transit in), outgoing, callback, internal.
  QSet<QString> pictures;
  for (QQuickItem* icon : all("callTypeIcon")) pictures << QUrl(icon->property("source").toString()).fileName();
  EXPECT_EQ(pictures, (QSet<QString>{"incoming.svg", "outgoing.svg", "callback.svg", "internal.svg"}));
  // A call of mine that did not succeed is red; an answered one black.
  QSet<QString> inks;
  for (QQuickItem* t : all("callTitle")) inks << t->property("color").value<QColor>().name();
  EXPECT_TRUE(inks.contains("#eb5757"));
  EXPECT_TRUE(inks.contains("#000000"));
  shootAtWidths("call_history_my");
  find("callHistoryTabs")->setProperty("currentIndex", 1);
  ASSERT_TRUE(waitVisible("missedCallsListRows"));
  EXPECT_GT(rows("missedCallsListRows"), 0);
  shootAtWidths("call_history_missed");
}

TEST_F(HistoryViews, ThePeriodSettingsChangeWhatIsAsked) {
  Settings s = Settings::defaultState();
  s.callHistorySettings.periodInDays = "1";
  s.callHistorySettings.callsLimit = "50";
  RepositoryList::instance().settingsRepository().setSettings(s);
  service->clearRequests();
  show(tab("CallHistory"));
  ASSERT_TRUE(waitVisible("myCallsListRows"));
  const json calls = service->requests("/api/calls/list");
  ASSERT_FALSE(calls.empty());
  const json query = calls.back()["query"];
  EXPECT_EQ(query.value("limit", std::string()), "50") << query.dump();
  // A period of one day is today in both lists: the calls list from today, the missed calls from midnight.
  EXPECT_EQ(query.value("from", std::string()), QDate::currentDate().toString("yyyy-MM-dd").toStdString()) << query.dump();
  const json missed = service->requests(QString(), "getDataForMissedCallsForZVX");
  ASSERT_FALSE(missed.empty());
  const json range = missed.back()["body"]["params"]["date"];
  ASSERT_TRUE(range.is_array()) << missed.back().dump();
  EXPECT_EQ(range[0].get<qint64>(), QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch());
  for (QQuickItem* t : all("callTime"))
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(text(t)).hasMatch()) << "a call of today: " << text(t).toStdString();
}

TEST_F(HistoryViews, CallHistoryEmptyFailedAndLongNames) {
  service->addRule({{"path", "/api/calls/list"}, {"json", json::array()}});
  service->addRule({{"path", "/rpc/reports"}, {"result", json::array()}});
  show(tab("CallHistory"));
  ASSERT_TRUE(waitUntil([&] { return find("myCallsList") && !find("myCallsListRows"); }));
  shootAtWidths("call_history_empty");

  service->clearRules();
  const json longName = {{"client_id", ""}, {"calldate", "2026-12-15 10:00:00"}, {"caller", "380971112233"}, {"dst", "101"},
                         {"disposition", "NO ANSWER"}, {"billsec", 0}, {"call_type", "in"},
                         {"client_name", "Олександра-Вікторія Костянтинопольська-Хмельницька"}, {"zvotl_contact_id", 0}};
  json unreadable = longName;
  unreadable["calldate"] = "yesterday";
  unreadable["client_name"] = "";
  // A name with a right-to-left override and line breaks: one line, isolated, the rest of the row unturned.
  json hostile = longName;
  hostile["calldate"] = "2026-12-15 09:00:00";
  hostile["caller"] = "380971112244";
  hostile["client_name"] = "Evil \u202Ename\nsecond line\r\nthird";
  service->addRule({{"path", "/api/calls/list"}, {"json", {longName, unreadable, hostile}}});
  RepositoryList::instance().callHistoryRepository().dispose();
  show(tab("CallHistory"));
  ASSERT_TRUE(waitVisible("myCallsListRows"));
  EXPECT_EQ(rows("myCallsListRows"), 3) << "a date that does not read keeps its row";
  ASSERT_TRUE(waitUntil([&] { return all("callTitle").size() == 3; }, 5000));
  for (const char* field : {"callTitle", "callNumber"}) {
    for (QQuickItem* t : all(field)) {
      const QString shown = text(t);
      EXPECT_TRUE(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069))) << field << ": " << shown.toStdString();
      EXPECT_FALSE(shown.contains(u'\n') || shown.contains(u'\r')) << field << ": " << shown.toStdString();
      EXPECT_EQ(t->property("lineCount").toInt(), 1) << field << ": " << shown.toStdString();
    }
  }
  bool sawHostile = false;
  for (QQuickItem* t : all("callTitle")) sawHostile = sawHostile || dataText(t).startsWith(QStringLiteral("Evil \u202Ename second line"));
  EXPECT_TRUE(sawHostile);
  shootAtWidths("call_history_long_names");

  service->clearRules();
  service->addRule({{"path", "/api/calls/list"}, {"times", 1}, {"delayMs", 3000}});
  RepositoryList::instance().callHistoryRepository().dispose();
  show(tab("CallHistory"));
  testing_support::spin(300);
  testing_support::saveScreenshot(window, "call_history_loading_400");
  service->addRule({{"path", "/api/calls/list"}, {"status", 500}});
  RepositoryList::instance().callHistoryRepository().dispose();
  show(tab("CallHistory"));
  ASSERT_TRUE(waitVisible("callHistoryError", 20000));
  shootAtWidths("call_history_error");
}

TEST_F(HistoryViews, CallHistorySettingsPage) {
  show(QStringLiteral("import QtQuick\nimport Voxline.CallHistorySettings\nCallHistorySettingsView { returnButtonHandler: function() {} }"));
  ASSERT_TRUE(waitVisible("callHistoryPeriodChoiceDropdown"));
  EXPECT_EQ(find("callHistoryPeriodChoiceDropdown")->property("currentText").toString(), "7");
  EXPECT_EQ(find("callHistoryLimitChoiceDropdown")->property("currentText").toString(), "25");
  shootAtWidths("call_history_settings");
  QMetaObject::invokeMethod(find("callHistoryLimitChoiceDropdown"), "activated", Q_ARG(int, 2));
  ASSERT_TRUE(waitUntil([] { return RepositoryList::instance().settingsRepository().getSettings().callHistorySettings.callsLimit == "100"; }));
}

TEST_F(HistoryViews, ClientsOnSiteEmptyFullAndAVisitorComingAndGoing) {
  service->control("POST", "visitors/clear");
  show(tab("ClientsOnSite"));
  ASSERT_TRUE(waitVisible("clientsOnSiteEmpty"));
  shootAtWidths("clients_on_site_empty");

  // The demo's five visitors, each with its call button.
  service->reset();
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  show(tab("ClientsOnSite"));
  ASSERT_TRUE(waitVisible("clientsOnSiteRows"));
  EXPECT_EQ(rows("clientsOnSiteRows"), 5);
  EXPECT_TRUE(waitUntil([&] { return all("visitorRow").size() == 5; }, 5000)) << all("visitorRow").size();
  for (QQuickItem* b : all("rowCallButton")) EXPECT_TRUE(b->isEnabled());
  shootAtWidths("clients_on_site_full");

  // A visitor arrives through the control interface, then leaves: the next load shows it, then not.
  const json arrived = service->control("POST", "visitors/arrive", {{"fio", "Марія-Олександра Іваненко-Довгоназвана"},
      {"userfield", "+380 97 111 22 33"}, {"client_id", "GA1.2.7.1700000007"}, {"session_duration", 75},
      {"current_page", "https://demo.local/pricing?plan=1&utm_source=a-very-long-campaign-name-for-the-ellipsis"}});
  ASSERT_TRUE(arrived.contains("key")) << arrived.dump();
  auto reload = [&] {
    RepositoryList::instance().clientsOnSiteRepository().dispose();
    QMetaObject::invokeMethod(root->property("bloc").value<QObject*>(), "add", Q_ARG(QString, "ClientsOnSiteLoadEvent"),
                              Q_ARG(QVariantMap, {}));
  };
  reload();
  ASSERT_TRUE(waitUntil([&] { return rows("clientsOnSiteRows") == 6; }));
  auto newcomer = [&] {
    for (QQuickItem* t : all("visitorTitle"))
      if (dataText(t) == "Марія-Олександра Іваненко-Довгоназвана") return t;
    return static_cast<QQuickItem*>(nullptr);
  };
  ASSERT_TRUE(waitUntil([&] { return newcomer() != nullptr; }, 5000));
  EXPECT_EQ(text(find("visitorDuration")).isEmpty(), false);
  shootAtWidths("clients_on_site_long_names");
  // A visitor whose name breaks lines and whose page turns the row round: one line each, isolated.
  const json turned = service->control("POST", "visitors/arrive", {{"fio", "Turned \u202Ename\nsecond line"},
      {"userfield", "+380 97 111 22 44"}, {"client_id", "GA1.2.8.1700000008"}, {"session_duration", 75},
      {"current_page", "https://evil.com/\u202Eexe.fdp"}});
  ASSERT_TRUE(turned.contains("key")) << turned.dump();
  reload();
  ASSERT_TRUE(waitUntil([&] { return rows("clientsOnSiteRows") == 7; }));
  auto turnedRow = [&](const QString& field) {
    for (QQuickItem* t : all(field))
      if (dataText(t).contains(u'\u202E') && (field != "visitorTitle" || dataText(t).startsWith("Turned"))) return t;
    return static_cast<QQuickItem*>(nullptr);
  };
  ASSERT_TRUE(waitUntil([&] { return turnedRow("visitorTitle") && turnedRow("visitorPage"); }, 5000));
  for (const char* field : {"visitorTitle", "visitorPage"}) {
    QQuickItem* t = turnedRow(field);
    const QString shown = text(t);
    EXPECT_TRUE(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069))) << field;
    EXPECT_FALSE(shown.contains(u'\n')) << field;
    EXPECT_EQ(t->property("lineCount").toInt(), 1) << field;
  }
  // The link opens the page as sent, not as shown.
  EXPECT_EQ(turnedRow("visitorPage")->property("url").toString(), QStringLiteral("https://evil.com/\u202Eexe.fdp"));
  service->control("POST", "visitors/leave", {{"client_id", "GA1.2.8.1700000008"}});
  const json left = service->control("POST", "visitors/leave", {{"client_id", "GA1.2.7.1700000007"}});
  EXPECT_EQ(left.value("left", 0), 1);
  reload();
  EXPECT_TRUE(waitUntil([&] { return rows("clientsOnSiteRows") == 5; }));

  // A slow load shows the loading view meanwhile.
  service->addRule({{"path", "/rpc/platform"}, {"rpcMethod", "getRealtimeUsers"}, {"times", 1}, {"delayMs", 3000}});
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  show(tab("ClientsOnSite"));
  testing_support::spin(300);
  EXPECT_FALSE(find("clientsOnSiteRows"));
  testing_support::saveScreenshot(window, "clients_on_site_loading_400");
  ASSERT_TRUE(waitVisible("clientsOnSiteRows"));

  // A failed load: the error page with its reload.
  service->clearRules();
  service->addRule({{"path", "/rpc/platform"}, {"rpcMethod", "getRealtimeUsers"}, {"status", 503}});
  reload();
  ASSERT_TRUE(waitVisible("clientsOnSiteError", 20000));
  shootAtWidths("clients_on_site_error");
}

// The tab open while the language changes: the visitors' durations are written anew in it.
TEST_F(HistoryViews, ClientsOnSiteDurationsFollowALanguageSwitch) {
  auto& language = i18n::Translations::instance();
  struct English {
    ~English() { i18n::Translations::instance().setLanguage("en"); }
  } back;
  ASSERT_TRUE(language.setLanguage("uk"));
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  show(tab("ClientsOnSite"));
  ASSERT_TRUE(waitVisible("clientsOnSiteRows"));
  ASSERT_TRUE(waitUntil([&] { return !all("visitorDuration").isEmpty(); }, 5000));
  auto durations = [&] {
    QStringList out;
    for (QQuickItem* t : all("visitorDuration")) out << text(t);
    return out.join(" | ");
  };
  EXPECT_TRUE(durations().contains(QString::fromUtf8("хв"))) << durations().toStdString();
  ASSERT_TRUE(language.setLanguage("en"));
  EXPECT_TRUE(waitUntil([&] { return !durations().contains(QString::fromUtf8("хв")); }, 3000)) << durations().toStdString();
  EXPECT_TRUE(durations().contains(" min ")) << durations().toStdString();
}

// The call screen's visitor panel after a failure: another caller (a visitor
// never asked for) is asked for at once, without Retry.
TEST_F(HistoryViews, AVisitorPanelThatFailedAsksForTheNextCallersVisitor) {
  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"status", 503}});
  show(QStringLiteral("import QtQuick\nimport Voxline.InsideInfoZVX\nInsideInfoZVXView { clientId: \"GA1.2.1000001.1700000001\" }"));
  ASSERT_TRUE(waitVisible("zvxRetryButton"));
  const size_t asked = service->requests(QString(), "getZvxVantixData").size();
  // The call screen switches to another caller: the panel is given that caller's visitor id.
  root->setProperty("clientId", QStringLiteral("GA1.2.1000005.1700000005"));
  ASSERT_TRUE(waitVisible("zvxGeneralInfo")) << "the new caller's visitor insight, not the old failure";
  EXPECT_FALSE(find("zvxRetryButton"));
  const json requests = service->requests(QString(), "getZvxVantixData");
  ASSERT_EQ(requests.size(), asked + 1);
  EXPECT_EQ(requests.back()["body"]["params"]["clientId"], "GA1.2.1000005.1700000005");
  // The page seen last tells the time since it was seen.
  ASSERT_TRUE(waitVisible("zvxPageSince"));
  EXPECT_FALSE(text(find("zvxPageSince")).isEmpty());
}
