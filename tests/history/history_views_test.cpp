// The call-history and clients-on-site tabs and the call-history settings
// page rendered under Xvfb with their real state machines over the local
// service: the demo week in both tabs, empty, loading, failed and long
// names; the visitors on the site, none, and one arriving and leaving.
#include "../insight/views_suite.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

class HistoryViews : public ViewsSuite {
 protected:
  QString tab(const QString& type) {
    return QStringLiteral("import QtQuick\nimport Voxline.%1\n%1View { context: panelContext }").arg(type);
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
  show(tab("CallHistory"));
  ASSERT_TRUE(waitVisible("myCallsListRows"));
  EXPECT_EQ(rows("myCallsListRows"), 25);
  QQuickItem* first = find("callTitle");
  ASSERT_TRUE(first);
  EXPECT_FALSE(text(first).isEmpty());
  EXPECT_FALSE(text(find("callTime")).isEmpty());
  shootAtWidths("call_history_my");
  QMetaObject::invokeMethod(find("missedCallsTab"), "click");
  ASSERT_TRUE(waitVisible("missedCallsListRows"));
  EXPECT_GT(rows("missedCallsListRows"), 0);
  shootAtWidths("call_history_missed");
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
  service->addRule({{"path", "/api/calls/list"}, {"json", {longName, unreadable}}});
  RepositoryList::instance().callHistoryRepository().dispose();
  show(tab("CallHistory"));
  ASSERT_TRUE(waitVisible("myCallsListRows"));
  EXPECT_EQ(rows("myCallsListRows"), 2) << "a date that does not read keeps its row";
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
  service->addRule({{"path", "/rpc/platform"}, {"result", json::object()}});
  show(tab("ClientsOnSite"));
  ASSERT_TRUE(waitVisible("clientsOnSiteEmpty"));
  shootAtWidths("clients_on_site_empty");

  service->clearRules();
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  show(tab("ClientsOnSite"));
  ASSERT_TRUE(waitVisible("clientsOnSiteRows"));
  const int demo = rows("clientsOnSiteRows");
  EXPECT_GE(demo, 5);
  shootAtWidths("clients_on_site_full");

  // A visitor arrives, then leaves: the next load shows it, then not.
  json list = json::object();
  list["a"] = visitor("Марія Іваненко-Довгоназвана", "+380 97 111 22 33", "GA1.2.7");
  service->addRule({{"path", "/rpc/platform"}, {"result", list}});
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  QMetaObject::invokeMethod(root->property("bloc").value<QObject*>(), "add", Q_ARG(QString, "ClientsOnSiteLoadEvent"),
                            Q_ARG(QVariantMap, {}));
  ASSERT_TRUE(waitUntil([&] { return rows("clientsOnSiteRows") == 1; }));
  EXPECT_EQ(text(find("visitorTitle")), "Марія Іваненко-Довгоназвана");
  shootAtWidths("clients_on_site_one");
  service->clearRules();
  service->addRule({{"path", "/rpc/platform"}, {"result", json::array()}});
  RepositoryList::instance().clientsOnSiteRepository().dispose();
  QMetaObject::invokeMethod(root->property("bloc").value<QObject*>(), "add", Q_ARG(QString, "ClientsOnSiteLoadEvent"),
                            Q_ARG(QVariantMap, {}));
  EXPECT_TRUE(waitVisible("clientsOnSiteEmpty"));
}
