// The caller panels and the visitor-insight page and settings page, rendered
// under Xvfb with their real state machines over the local service: the CRM
// panel with its links (only web addresses offered) and its live update
// through the notify channel, the visitor insight loaded, without data and
// failed (with "Retry"), and the settings page's choices.
#include "views_suite.h"

#include <QSignalSpy>

#include "repositories/events_repository.h"
#include "ui/snack_bar.h"

using testing_support::run;
using testing_support::waitUntil;

namespace {

const QString kOlenaNumber = QStringLiteral("380973759477");
const QString kOlenaVisitor = QStringLiteral("GA1.2.1000001.1700000001");

class InsightViews : public ViewsSuite {
 protected:
  QString crmPanel(const QString& number) {
    return QStringLiteral("import QtQuick\nimport Voxline.InsideInfoCRM\nItem { InsideInfoCRMView { objectName: \"panel\"; "
                          "width: parent.width - 32; x: 16; y: 16; number: \"%1\"; context: panelContext } }")
        .arg(number);
  }
  QString page(const QString& args) {
    return QStringLiteral("import QtQuick\nimport Voxline.InsideInfo\nInsideInfoView { %1; context: panelContext }").arg(args);
  }
};

}  // namespace

TEST_F(InsightViews, CrmPanelShowsTheCallerAndOffersOnlyWebLinks) {
  withCrmIntegration();
  show(crmPanel(kOlenaNumber));
  ASSERT_TRUE(waitVisible("crmLoaded"));
  EXPECT_EQ(text(find("crmName")), "Олена Коваленко");
  EXPECT_TRUE(find("crmLeadButton"));
  EXPECT_TRUE(find("crmDealButton"));
  EXPECT_TRUE(find("crmContactButton"));
  shootAtWidths("crm_panel");

  // A CRM answer whose links are not web addresses: those buttons are not offered.
  service->addRule({{"path", "/rpc/platform"},
                    {"result", {{"firstName", "Mallory"}, {"lead", "javascript:alert(1)"}, {"deal", "file:///etc/passwd"},
                                {"contact", "https://crm.demo.local/contacts/1"}}}});
  show(crmPanel("380971112299"));
  ASSERT_TRUE(waitVisible("crmLoaded"));
  EXPECT_EQ(text(find("crmName")), "Mallory");
  EXPECT_FALSE(find("crmLeadButton"));
  EXPECT_FALSE(find("crmDealButton"));
  EXPECT_TRUE(find("crmContactButton"));
}

TEST_F(InsightViews, CrmPanelShortNumberFailureAndRetry) {
  show(crmPanel("10123"));
  ASSERT_TRUE(waitVisible("crmRetryButton"));
  EXPECT_EQ(text(find("crmIdleNumber")), "10123");
  service->addRule({{"path", "/minicrm/contacts"}, {"times", 1}, {"status", 500}});
  show(crmPanel(kOlenaNumber));
  ASSERT_TRUE(waitVisible("crmRetryButton"));
  shootAtWidths("crm_panel_error");
  QMetaObject::invokeMethod(find("crmRetryButton"), "clicked");
  EXPECT_TRUE(waitVisible("crmLoaded"));
}

TEST_F(InsightViews, VisitorInsightPageWithTheCallerSessionsAndPages) {
  show(page(QStringLiteral("clientId: \"%1\"; number: \"%2\"").arg(kOlenaVisitor, kOlenaNumber)));
  ASSERT_TRUE(waitVisible("zvxGeneralInfo"));
  ASSERT_TRUE(waitVisible("crmLoaded"));
  EXPECT_TRUE(find("zvxTopPages"));
  EXPECT_TRUE(find("zvxAllSessions"));
  EXPECT_FALSE(find("zvxNoData"));
  shootAtWidths("inside_info_page", 1000);

  // Without a number: only the visitor insight.
  show(page(QStringLiteral("clientId: \"%1\"").arg(kOlenaVisitor)));
  ASSERT_TRUE(waitVisible("zvxGeneralInfo"));
  EXPECT_FALSE(find("InsideInfoCRMView"));
}

TEST_F(InsightViews, VisitorInsightWithoutDataAndAFailureWithRetry) {
  show(page(QStringLiteral("clientId: \"GA1.2.nobody\"")));
  ASSERT_TRUE(waitVisible("zvxNoData"));
  EXPECT_FALSE(find("zvxRetryButton")) << "no data is not a failure";
  shootAtWidths("inside_info_no_data");
  // A page that fits shows no scroll band.
  QQuickItem* bar = find("insideInfoScrollBar");
  ASSERT_TRUE(bar);
  EXPECT_GE(bar->property("size").toReal(), 1.0);
  EXPECT_NE(bar->property("policy").toInt(), 2) << "ScrollBar.AlwaysOn over a page that fits";

  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"status", 503}});
  show(page(QStringLiteral("clientId: \"%1\"").arg(kOlenaVisitor)));
  ASSERT_TRUE(waitVisible("zvxRetryButton"));
  EXPECT_FALSE(find("zvxNoData"));
  shootAtWidths("inside_info_error");
  QMetaObject::invokeMethod(find("zvxRetryButton"), "clicked");
  EXPECT_TRUE(waitVisible("zvxGeneralInfo"));
}

TEST_F(InsightViews, VantixSettingsPageChoicesAreStored) {
  show(QStringLiteral("import QtQuick\nimport Voxline.VantixSettings\nVantixSettingsView { returnButtonHandler: function() {} }"));
  ASSERT_TRUE(waitVisible("vantixPeriodChoiceDropdown"));
  EXPECT_EQ(find("vantixPeriodChoiceDropdown")->property("currentText").toString(), "7");
  EXPECT_EQ(find("vantixSessionsChoiceDropdown")->property("currentText").toString(), "10");
  EXPECT_TRUE(find("vantixTopPagesCheckbox")->property("checked").toBool());
  shootAtWidths("vantix_settings");
  QQuickItem* box = find("vantixPeriodChoiceDropdown");
  QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 4));
  ASSERT_TRUE(waitUntil([] { return RepositoryList::instance().settingsRepository().getSettings().vantixSettings.periodInDays == "28"; }));
}


// A page that another covers (an answered call over it) keeps its CRM panel:
// no new lookup when it shows again.
TEST_F(InsightViews, AVisitorInsightPageCoveredAndUncoveredLooksTheCallerUpOnce) {
  show(page(QStringLiteral("clientId: \"%1\"; number: \"%2\"").arg(kOlenaVisitor, kOlenaNumber)));
  ASSERT_TRUE(waitVisible("crmLoaded"));
  const size_t lookups = service->requests("/minicrm/contacts").size();
  ASSERT_EQ(lookups, 1u);
  root->setVisible(false);  // what the navigator does to a covered page
  testing_support::spin(200);
  root->setVisible(true);
  ASSERT_TRUE(waitVisible("crmLoaded"));
  testing_support::spin(300);
  EXPECT_EQ(service->requests("/minicrm/contacts").size(), lookups);
}

// Both panels: a failure straight after an acknowledged one is told again; "Retry"
// keeps its size in its column; a visitor panel without a visitor asks nothing.
TEST_F(InsightViews, ASecondFailureAlertsAgainAndRetryKeepsItsSize) {
  QSignalSpy alerts(&SnackBarHub::instance(), &SnackBarHub::shown);
  service->addRule({{"path", "/minicrm/contacts"}, {"status", 500}});
  show(crmPanel(kOlenaNumber));
  ASSERT_TRUE(waitVisible("crmRetryButton"));
  ASSERT_TRUE(waitUntil([&] { return alerts.size() == 1; }, 10000)) << alerts.size();
  QQuickItem* retry = find("crmRetryButton");
  EXPECT_EQ(retry->width(), 160);
  EXPECT_EQ(retry->height(), 48);
  testing_support::spin(300);  // the notice is acknowledged: the error now has show false
  // A "crmData" event that does not read fails at once, with no loading between the two errors.
  RepositoryList::instance().eventsRepository().onData(QString::fromStdString(
      json{{"eventid", "crmData"}, {"text", {{"caller", kOlenaNumber.toStdString()}, {"firstName", 7}}}}.dump()));
  EXPECT_TRUE(waitUntil([&] { return alerts.size() == 2; }, 10000)) << "the second failure shows its alert";
  ASSERT_TRUE(waitVisible("crmRetryButton"));
  service->clearRules();

  service->addRule({{"path", "/rpc/analytics"}, {"times", 1}, {"status", 503}});
  show(QStringLiteral("import QtQuick\nimport Voxline.InsideInfoZVX\nItem { InsideInfoZVXView { objectName: \"panel\"; "
                      "width: parent.width - 32; x: 16; y: 16; clientId: \"%1\"; context: panelContext } }").arg(kOlenaVisitor));
  ASSERT_TRUE(waitVisible("zvxRetryButton"));
  QQuickItem* zvxRetry = find("zvxRetryButton");
  EXPECT_EQ(zvxRetry->width(), 160);
  EXPECT_EQ(zvxRetry->height(), 48);
  // The panel loses its visitor while it shows the failure: "Retry" asks for nobody.
  find("panel")->setProperty("clientId", QString());
  testing_support::spin(200);
  const size_t asked = service->requests("/rpc/analytics").size();
  if (QQuickItem* again = find("zvxRetryButton")) QMetaObject::invokeMethod(again, "clicked");
  testing_support::spin(500);
  EXPECT_EQ(service->requests("/rpc/analytics").size(), asked);
}

// A thousand sessions in the answer: the page lists the ten it asked for.
TEST_F(InsightViews, AThousandSessionsShowTheAskedTen) {
  json sessions = json::array();
  for (int i = 0; i < 1000; ++i)
    sessions.push_back({{"sessionData", json::array({{{"type", "pageview"}, {"date", 1700000000}, {"path", "demo.local/p"}, {"title", "P"}}})},
                        {"summarySession", {{"dateOfSession", 1700000000 + i}, {"geostation", "Kyiv"}}},
                        {"utmSession", {{"campaign", ""}, {"content", ""}, {"medium", ""}, {"referral", ""}, {"source", ""}, {"term", ""}}}});
  service->addRule({{"path", "/rpc/analytics"}, {"result", {{"city", "Kyiv"}, {"allSessions", sessions}}}});
  show(page(QStringLiteral("clientId: \"%1\"").arg(kOlenaVisitor)));
  ASSERT_TRUE(waitVisible("zvxAllSessions"));
  testing_support::spin(200);
  EXPECT_EQ(find("zvxSessionRows")->property("count").toInt(), 10);
}
