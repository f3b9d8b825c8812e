// The main window as the user meets it, on a virtual X server: sign in on the
// real sign-in screen against the local service, the header's registration
// with the local Kamailio, a status from the top menu, calls ordered from the
// media peer (ringing bar, answer, a second and third call, the waiting bar
// and its sheet, hang-up from the bars), sign-out from the menu; and the
// screens at 320, 400 and 600 wide.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>


#include "../webrtc/media_agent.h"
#include "app/app_config.h"
#include "app/app_internet_connection_checker.h"
#include "bloc/application_settings/application_settings_bloc.h"
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "bloc/login/login_bloc.h"
#include "bloc/bloc/view_context.h"
#include "bloc/provider.h"
#include "bloc/voip/voip_bloc.h"
#include "data_providers/preferences_local_storage.h"
#include "i18n/i18n.h"
#include "kamailio_fixture.h"
#include "local_service.h"
#include "media_peer_process.h"
#include "repositories/repository_list.h"
#include "repositories/settings_repository.h"
#include "repositories/user_repository.h"
#include "models/settings/settings.h"
#include "services/app_media_engine.h"
#include "test_support.h"
#include "ui/navigator.h"
#include "ui_checks.h"

using testing_support::waitUntil;

namespace {

class MainWindowViewTest : public ::testing::Test {
 protected:
  using json = testing_support::LocalService::json;

  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    kamailio = new testing_support::KamailioFixture(demoUsersFile());
    ASSERT_TRUE(kamailio->start()) << kamailio->lastError().toStdString();
    kamailio->trustCa();
    // The demo project's fixtures with the SIP accounts on this suite's Kamailio.
    fixtures = new QTemporaryDir();
    const QDir demo(testing_support::sourceDir() + "/service/fixtures/demo");
    for (const QString& name : demo.entryList(QDir::Files)) {
      QFile in(demo.filePath(name));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      QByteArray text = in.readAll();
      if (name == "sign_in.json")
        text.replace("\"registrationServer\": \"127.0.0.1\"", "\"registrationServer\": \"" + kamailio->address().toUtf8() + "\"");
      QFile out(fixtures->filePath(name));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(text);
    }
    testing_support::LocalService::Options o;
    o.runtimeDir = kamailio->runtimeDir();
    o.fixturesDir = fixtures->path();
    service = new testing_support::LocalService(o);
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    // Reachability probes the local service, so the main window starts online.
    testing_support::run(appInternetChecker().ensureInitialized());
    peer = new testing_support::MediaPeerProcess(*kamailio, *service, demoUsersFile());
    storeDir = new QTemporaryDir();
    auto store = std::make_shared<PreferencesLocalStorage>(storeDir->path() + "/preferences.json");
    testing_support::run(store->init());
    RepositoryList::build(store);
    clientAudio = std::make_shared<vxrtc::TestAudio>(440);
    vxrtc::EngineOptions e;
    e.testAudio = clientAudio;
    e.allowLoopback = true;
    e.iceGatheringTimeoutMs = 300;
    AppMediaEngine::setOptions(e);
    AuthenticationBloc::registerFactory();
    LoginBloc::registerFactory();
    ApplicationSettingsBloc::registerFactory();
    CallHistoryBloc::registerFactory();
    ClientsOnSiteBloc::registerFactory();
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    ASSERT_TRUE(waitUntil([] { return peerRegistered("800"); }, testing_support::MediaPeerProcess::kRegistrationLimitMs)) << peer->output().toStdString();
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
    delete service;
    service = nullptr;
    delete kamailio;
    kamailio = nullptr;
  }

  void SetUp() override {
    QQmlComponent c(&engine, QUrl("qrc:/Voxline/Root/ZvxApp.qml"));
    window.reset(qobject_cast<QQuickWindow*>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    window->resize(400, 710);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->setProperty("running", true);
  }
  void TearDown() override {
    window.reset();
    testing_support::spin(300);
    if (HasFailure()) std::cerr << peer->output().right(3000).toStdString();
  }

  Navigator* nav() const { return qobject_cast<Navigator*>(window->property("rootNavigator").value<QObject*>()); }
  QString route() const { return nav() ? nav()->currentRoute() : QString(); }

  static QQuickItem* find(QQuickItem* root, const QString& name) { return testing_support::findVisible(root, name); }
  // Visible items by name, the popups' included (they live on the window's overlay).
  QQuickItem* item(const QString& name) const { return testing_support::findVisible(*window, name); }
  bool visible(const QString& name) const { return item(name) != nullptr; }
  QString text(const QString& name) const {
    auto* i = item(name);
    return i ? i->property("text").toString() : QString();
  }
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  void type(const QString& field, const QString& value) {
    auto* input = item(field + "Input");
    ASSERT_TRUE(input) << field.toStdString();
    input->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    for (const QChar ch : value) QTest::keyClick(window.get(), ch.toLatin1());
  }
  // The text an item's tooltip shows (its attached ToolTip's).
  QString tooltipOf(const QString& name) const {
    auto* i = item(name);
    return i ? QQmlProperty(i, "ToolTip.text", qmlContext(i)).read().toString() : QString();
  }
  QQuickItem* corePage() const { return nav() && nav()->currentRoute() == "/core" ? nav()->currentItem() : nullptr; }
  bloc::BlocBase* core() const {
    auto* page = corePage();
    return page ? qobject_cast<bloc::BlocBase*>(page->property("coreBloc").value<QObject*>()) : nullptr;
  }
  VoIPBloc* voip() const {
    auto* page = corePage();
    return page ? dynamic_cast<VoIPBloc*>(page->property("voipBloc").value<QObject*>()) : nullptr;
  }
  bool waitCalls(int count, int timeoutMs = 15000) {
    return waitUntil([&] { return voip() && voip()->state()->calls->size() == count; }, timeoutMs);
  }
  // At each width: nothing clipped, and a screenshot.
  void screens(const QString& name) {
    for (int width : {320, 400, 600}) {
      SCOPED_TRACE(testing::Message() << name.toStdString() << " at " << width);
      window->resize(width, 710);
      waitUntil([&] { return window->width() == width; });
      testing_support::spin(250);
      // A loaded machine may lay the new width out later than that.
      waitUntil([&] { return testing_support::clippedTexts(*window).isEmpty(); });
      EXPECT_EQ(testing_support::clippedTexts(*window).join("\n").toStdString(), "");
      testing_support::saveScreenshot(*window, QStringLiteral("%1_%2").arg(name).arg(width));
    }
    window->resize(400, 710);
    testing_support::spin(150);
  }

  // The media peer calls 101 from 800 and keeps the call for toneMs.
  static int order(int toneMs = 60000) {
    const json answer = service->control("POST", "media/call", {{"to", "101"}, {"headers", json::object()}, {"toneMs", toneMs}});
    return answer.value("id", 0);
  }
  static bool peerRegistered(const std::string& login) {
    for (const json& e : service->control("GET", "media/events"))
      if (e.value("event", std::string()) == "registered" && e.value("login", std::string()) == login) return true;
    return false;
  }

  void signIn() {
    ASSERT_TRUE(waitUntil([&] { return route() == "/login" && visible("loginButton"); }, 10000)) << route().toStdString();
    type("usernameField", "olena.demo");
    type("passwordField", "olena-demo-pw");
    click("loginButton");
    ASSERT_TRUE(waitUntil([&] { return visible("sip_1001_101"); }, 15000));
    click("sip_1001_101");
    ASSERT_TRUE(waitUntil([&] { return route() == "/core" && visible("coreHeader"); }, 15000)) << route().toStdString();
  }

  static inline testing_support::KamailioFixture* kamailio = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::MediaPeerProcess* peer = nullptr;
  static inline QTemporaryDir* storeDir = nullptr;
  static inline QTemporaryDir* fixtures = nullptr;
  static inline std::shared_ptr<vxrtc::TestAudio> clientAudio;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
};

}  // namespace

TEST_F(MainWindowViewTest, SignInCallsAndSignOut) {
  signIn();
  // The main window opens on the Dialer, with its five tabs and the page template of the kit.
  EXPECT_EQ(text("coreHeaderTitle"), "Dialer");
  EXPECT_TRUE(visible("DialerView"));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(visible(QStringLiteral("navigationItem_%1").arg(i))) << i;

  // The header shows the registration with Kamailio: the ring and the badge instead of the spinner.
  ASSERT_TRUE(waitUntil([&] { return visible("avatarRing"); }, 20000)) << kamailio->log().right(2000).toStdString();
  EXPECT_TRUE(visible("avatarBadge"));
  EXPECT_FALSE(visible("avatarSpinner"));
  // The ring shows once the transport is up; the registration's answer may come a moment later.
  EXPECT_TRUE(waitUntil([&] { return voip()->state()->kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 20000));
  // The power dialer loads by itself once online: Olena's demo campaign shows its bar, stopped.
  EXPECT_TRUE(waitUntil([&] { return visible("powerDialerStart"); }, 15000));
  EXPECT_EQ(text("powerDialerTitle"), "Power Dialer");
  // The sign-in's snack bar has gone.
  waitUntil([&] { return !visible("snackBarHost"); }, 8000);
  screens("main_dialer");

  const bool withCore = corePage()->property("coreBloc").value<QObject*>() != nullptr;
  // A tab of the bar shows its page and its title.
  if (withCore) {
  // The call history and the clients on site are the second and fourth pages.
  click("navigationItem_1");
  ASSERT_TRUE(waitUntil([&] { return visible("CallHistoryView"); }));
  EXPECT_EQ(text("coreHeaderTitle"), "Call History");
  EXPECT_TRUE(waitUntil([&] { return visible("myCallsList"); }, 15000)) << "the lists loaded";
  click("navigationItem_3");
  ASSERT_TRUE(waitUntil([&] { return visible("ClientsOnSiteView"); }));
  EXPECT_FALSE(visible("CallHistoryView"));
  EXPECT_TRUE(waitUntil([&] { return visible("clientsOnSiteRows") || visible("clientsOnSiteEmpty"); }, 15000));
  click("navigationItem_4");
  ASSERT_TRUE(waitUntil([&] { return visible("ContactBookView"); }))
      << view_context::stateField(core(), "navigationIndex").toInt();
  EXPECT_EQ(text("coreHeaderTitle"), "Contact book");
  // The messenger tab's badge counts the demo inbox's unanswered dialogs.
  ASSERT_TRUE(waitUntil([&] { return visible("navigationBadge_0"); }, 10000));
  EXPECT_GT(find(item("navigationBadge_0"), "navigationBadgeText")->property("text").toInt(), 0);
  // A language change retranslates the window and keeps the user on the page they were on.
  for (const char* lang : {"uk", "en"}) {
    SCOPED_TRACE(lang);
    auto* settingsBloc = qobject_cast<bloc::BlocBase*>(corePage()->property("scope").value<QObject*>()->property("applicationSettingsBloc").value<QObject*>());
    ASSERT_TRUE(settingsBloc);
    settingsBloc->add("ApplicationSettingsUpdateLangEvent", {{"lang", lang}});
    core()->add("ApplyAppSettingsEvent", {});
    ASSERT_TRUE(waitUntil([&] { return view_context::stateField(core(), "lang").toString() == lang; }));
    testing_support::spin(300);
    EXPECT_EQ(view_context::stateField(core(), "navigationIndex").toInt(), 4);
    EXPECT_TRUE(visible("ContactBookView"));
    EXPECT_EQ(text("coreHeaderTitle"), lang == std::string("uk") ? i18n::tr("Contact book") : QString("Contact book"));
    // The bottom navigation's tooltips follow the switch too.
    EXPECT_EQ(tooltipOf("navigationItem_1"), lang == std::string("uk") ? i18n::tr("Call History") : QString("Call History"));
    if (lang == std::string("uk")) {
      EXPECT_NE(text("coreHeaderTitle"), "Contact book") << "translated";
      screens("main_contacts_uk");
    }
  }
  click("navigationItem_2");
  ASSERT_TRUE(waitUntil([&] { return visible("DialerView"); }));
  }

  // The top menu: profile, statuses, the pages, Logout; no Debug outside debug mode.
  click("coreAvatar");
  ASSERT_TRUE(waitUntil([&] { return visible("coreTopMenuPanel"); }));
  if (withCore) {
    EXPECT_EQ(text("coreMenuUsername"), "olena.demo");
  }
  for (const char* entry : {"coreMenu_online", "coreMenu_dnd1h", "coreMenu_dnd1d", "coreMenu_dnd", "coreMenu_Settings",
                            "coreMenu_Support", "coreMenu_About", "coreMenu_Logout"})
    EXPECT_TRUE(visible(entry)) << entry;
  // Each row's title and picture stand on one line, centred in the row.
  for (const char* entry : {"coreMenu_online", "coreMenu_dnd1h", "coreMenu_Settings", "coreMenu_Logout"}) {
    QQuickItem* row = item(entry);
    ASSERT_TRUE(row) << entry;
    auto* title = row->findChild<QQuickItem*>("coreMenuRowTitle");
    auto* picture = row->findChild<QQuickItem*>("coreMenuRowPicture");
    ASSERT_TRUE(title && picture) << entry;
    const qreal rowMiddle = row->mapToScene(QPointF(0, row->height() / 2)).y();
    EXPECT_NEAR(title->mapToScene(QPointF(0, title->height() / 2)).y(), rowMiddle, 1.5) << entry;
    EXPECT_NEAR(picture->mapToScene(QPointF(0, picture->height() / 2)).y(), rowMiddle, 1.5) << entry;
  }
  EXPECT_FALSE(visible("coreMenu_Debug"));
  screens("main_menu");
  click("coreMenu_dnd1d");
  ASSERT_TRUE(waitUntil([&] { return !visible("coreTopMenuPanel"); }));
  if (withCore) {
    ASSERT_TRUE(waitUntil([&] { return text("coreMenuStatusLabel") == "Do not disturb all day" || RepositoryList::instance().userRepository().getUser()->appStatus == AppStatus::dnd1d; }));
    EXPECT_EQ(RepositoryList::instance().userRepository().getUser()->appStatus, AppStatus::dnd1d);
    screens("main_dnd1d");
    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreTopMenuPanel"); }));
    click("coreMenu_online");
    ASSERT_TRUE(waitUntil([&] { return RepositoryList::instance().userRepository().getUser()->appStatus == AppStatus::online; }));
  }

  // An ordered call from 800 rings in the blue bar and is answered from it.
  order();
  ASSERT_TRUE(waitUntil([&] { return visible("callBarRinging"); }, 20000)) << peer->output().right(2000).toStdString();
  EXPECT_TRUE(text("callBarRingingStatus").startsWith("Incoming call")) << text("callBarRingingStatus").toStdString();
  // The status is whole before the duration in the longest languages, at the narrowest width too.
  for (const char* language : {"uk", "bg", "en"}) {
    ASSERT_TRUE(i18n::Translations::instance().setLanguage(language));
    for (int width : {320, 400, 600}) {
      window->resize(width, 710);
      waitUntil([&] { return window->width() == width; });
      testing_support::spin(100);
      QQuickItem* status = item("callBarRingingStatus");
      ASSERT_TRUE(status);
      const std::string where = std::string(language) + " at " + std::to_string(width);
      EXPECT_TRUE(status->property("text").toString().startsWith(i18n::tr("Incoming call") + " ")) << where;
      EXPECT_FALSE(status->property("truncated").toBool()) << where;
      EXPECT_LE(status->property("contentWidth").toReal(), status->width() + 0.5) << where;
      EXPECT_LE(status->mapToScene(QPointF(status->width(), 0)).x(), item("callBarRingingAnswer")->mapToScene(QPointF(0, 0)).x()) << where;
    }
  }
  i18n::Translations::instance().setLanguage("en");
  window->resize(400, 710);
  EXPECT_TRUE(visible("callBarRingingAnswer"));
  EXPECT_TRUE(visible("callBarRingingDecline"));
  screens("bar_ringing");
  click("callBarRingingAnswer");
  // The answered call opens the call screen; the bars are the main page's, under it.
  ASSERT_TRUE(waitUntil([&] { return nav()->currentRoute() == "CallView"; }, 10000));
  nav()->pop();
  ASSERT_TRUE(waitUntil([&] { return nav()->currentRoute() == "/core"; }));
  ASSERT_TRUE(waitUntil([&] { return voip()->state()->activeCall && voip()->state()->activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return visible("callBarTalking"); }));
  EXPECT_FALSE(visible("callBarRinging"));
  screens("bar_talking");
  click("callBarTalkingHangUp");
  ASSERT_TRUE(waitCalls(0));
  ASSERT_TRUE(waitUntil([&] { return !visible("callBarTalking"); }));

  // Three calls: the first answered from the bar, the second rings beside it, the third makes the waiting count.
  order();
  ASSERT_TRUE(waitUntil([&] { return visible("callBarRingingAnswer"); }, 20000));
  testing_support::spin(500);  // the bars have settled after the last call's
  click("callBarRingingAnswer");
  ASSERT_TRUE(waitUntil([&] { return nav()->currentRoute() == "CallView"; }, 10000));
  nav()->pop();
  ASSERT_TRUE(waitUntil([&] { return nav()->currentRoute() == "/core"; }));
  ASSERT_TRUE(waitUntil([&] { return voip()->state()->activeCall && voip()->state()->activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000));

  // A second call rings beside the talking one (calls are not declined while in a call); a third makes the waiting count.
  {
    auto& settings = RepositoryList::instance().settingsRepository();
    Settings s = settings.getSettings();
    s.voIPSettings.declineInbound = false;
    settings.setSettings(s);
  }
  order();
  ASSERT_TRUE(waitCalls(2));
  ASSERT_TRUE(waitUntil([&] { return visible("callBarRinging"); }));
  order();
  ASSERT_TRUE(waitCalls(3));
  ASSERT_TRUE(waitUntil([&] { return visible("callBarWaiting"); }));
  EXPECT_FALSE(visible("callBarRinging"));
  EXPECT_EQ(text("callBarWaitingText"), "2 calls waiting");
  screens("bar_waiting");
  click("callBarWaiting");
  ASSERT_TRUE(waitUntil([&] { return visible("callsSheetRows"); }));
  testing_support::spin(1200);
  int rows = 0;
  for (const auto& [key, call] : voip()->state()->calls->entries()) rows += visible("callRow_" + key);
  EXPECT_EQ(rows, 3);
  screens("sheet_calls");

  // The sheet follows the live calls: one declined there leaves it.
  QString ringingKey;
  for (const auto& [key, call] : voip()->state()->callingCalls->entries()) ringingKey = key;
  ASSERT_FALSE(ringingKey.isEmpty());
  {
    auto* row = item("callRow_" + ringingKey);
    ASSERT_TRUE(row);
    auto* hangUp = find(row, "callRowHangUp");
    ASSERT_TRUE(hangUp);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, hangUp->mapToScene(QPointF(hangUp->width() / 2, hangUp->height() / 2)).toPoint());
  }
  ASSERT_TRUE(waitCalls(2));
  ASSERT_TRUE(waitUntil([&] { return !visible("callRow_" + ringingKey); }));
  EXPECT_TRUE(visible("callsSheetRows")) << "two calls left: the sheet stays";

  // The last calls end from the sheet's rows: the sheet closes by itself, and no route is popped.
  for (int left = 2; left > 0; --left) {
    auto* rows = item("callsSheetRows");
    ASSERT_TRUE(rows);
    auto* hangUp = find(rows, "callRowHangUp");
    ASSERT_TRUE(hangUp);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, hangUp->mapToScene(QPointF(hangUp->width() / 2, hangUp->height() / 2)).toPoint());
    ASSERT_TRUE(waitCalls(left - 1));
    testing_support::spin(200);
  }
  ASSERT_TRUE(waitUntil([&] { return !visible("callsSheetRows"); }));
  ASSERT_TRUE(waitUntil([&] { return !visible("callBarTalking") && !visible("callBarRinging") && !visible("callBarWaiting"); }));
  EXPECT_EQ(nav()->depth(), 1) << "no route was popped or left behind";

  // Sign-out from the menu leads back to the sign-in screen.
  click("coreAvatar");
  ASSERT_TRUE(waitUntil([&] { return visible("coreMenu_Logout"); }));
  click("coreMenu_Logout");
  ASSERT_TRUE(waitUntil([&] { return route() == "/login"; }, 15000)) << route().toStdString();

  // The language chosen stays through a sign-out and the next sign-in: a change
  // that no settings page's back action copied reaches the service before the
  // sign-out removes the stored record, and the sign-in brings that copy back;
  // the interface, the state and the stored record then agree.
  {
    signIn();
    auto* settingsBloc = qobject_cast<bloc::BlocBase*>(
        corePage()->property("scope").value<QObject*>()->property("applicationSettingsBloc").value<QObject*>());
    ASSERT_TRUE(settingsBloc);
    settingsBloc->add("ApplicationSettingsUpdateLangEvent", {{"lang", "uk"}});
    core()->add("ApplyAppSettingsEvent", {});
    ASSERT_TRUE(waitUntil([&] { return view_context::stateField(core(), "lang").toString() == "uk"; }));
    ASSERT_TRUE(waitUntil([&] { return i18n::Translations::instance().language() == "uk"; }));
    const size_t copies = service->requests("/rpc/backend", "saveSettings").size();

    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreMenu_Logout"); }));
    click("coreMenu_Logout");
    ASSERT_TRUE(waitUntil([&] { return route() == "/login"; }, 15000)) << route().toStdString();
    const json sent = service->requests("/rpc/backend", "saveSettings");
    ASSERT_EQ(sent.size(), copies + 1) << "the change went to the service before the sign-out";
    EXPECT_EQ(sent.back()["params"]["lang"], "uk");
    const json out = service->requests("/rpc/backend", "zvxApplicationLogout");
    ASSERT_FALSE(out.empty());
    EXPECT_LT(sent.back()["seq"].get<int>(), out.back()["seq"].get<int>());

    signIn();
    ASSERT_TRUE(waitUntil([&] { return view_context::stateField(core(), "lang").toString() == "uk"; }))
        << view_context::stateField(core(), "lang").toString().toStdString();
    EXPECT_EQ(RepositoryList::instance().settingsRepository().getSettings().applicationSettings.lang, "uk");
    ASSERT_TRUE(waitUntil([&] { return i18n::Translations::instance().language() == "uk"; }));
    ASSERT_TRUE(waitUntil([&] { return text("coreHeaderTitle") == i18n::tr("Dialer"); }));
    EXPECT_NE(text("coreHeaderTitle"), "Dialer");

    // Back to English, left the same way, for the suites that follow.
    settingsBloc = qobject_cast<bloc::BlocBase*>(
        corePage()->property("scope").value<QObject*>()->property("applicationSettingsBloc").value<QObject*>());
    settingsBloc->add("ApplicationSettingsUpdateLangEvent", {{"lang", "en"}});
    core()->add("ApplyAppSettingsEvent", {});
    ASSERT_TRUE(waitUntil([&] { return i18n::Translations::instance().language() == "en"; }));
    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreMenu_Logout"); }));
    click("coreMenu_Logout");
    ASSERT_TRUE(waitUntil([&] { return route() == "/login"; }, 15000));
  }

  // When the last call ends, the main window looks as it did before the call:
  // the call bars take no room, whether the call ended on the call screen or
  // was answered from the ringing bar and ended by the caller.
  {
    signIn();
    ASSERT_TRUE(waitUntil([&] { return voip()->state()->kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 20000));
    auto barsHeight = [&] {
      QQuickItem* page = corePage();
      QQuickItem* bars = page ? testing_support::findVisible(page, "callBars") : nullptr;
      return bars ? bars->height() : -1.0;
    };
    ASSERT_TRUE(waitUntil([&] { return barsHeight() == 0; })) << barsHeight();
    // The main page's machine; corePage() is none while the call screen is on top.
    QPointer<VoIPBloc> telephony = voip();
    ASSERT_TRUE(telephony);

    // The echo, dialled on the Dialer and hung up on the call screen.
    for (const char* key : {"dialerKey_nine", "dialerKey_zero", "dialerKey_zero"}) click(key);
    click("dialerKey_call");
    ASSERT_TRUE(waitUntil([&] { return route() == "CallView"; }, 15000)) << route().toStdString();
    ASSERT_TRUE(waitUntil([&] { return telephony->state()->activeCall && telephony->state()->activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return visible("hangUpButton"); }));
    click("hangUpButton");
    ASSERT_TRUE(waitUntil([&] { return telephony->state()->calls->size() == 0; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return route() == "/core"; }, 15000)) << route().toStdString();
    testing_support::spin(500);
    EXPECT_EQ(barsHeight(), 0) << "after a call hung up on the call screen";
    screens("main_after_call");

    // A call from 800 answered from the ringing bar, ended by the caller while the call screen shows.
    order(3000);
    ASSERT_TRUE(waitUntil([&] { return visible("callBarRingingAnswer"); }, 20000)) << peer->output().right(2000).toStdString();
    testing_support::spin(300);
    click("callBarRingingAnswer");
    ASSERT_TRUE(waitUntil([&] { return route() == "CallView"; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return telephony->state()->calls->size() == 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return route() == "/core"; }, 15000)) << route().toStdString();
    testing_support::spin(500);
    EXPECT_EQ(barsHeight(), 0) << "after a call the caller ended";
    // The page's tabs lie where they did before the call.
    click("navigationItem_1");
    ASSERT_TRUE(waitUntil([&] { return visible("CallHistoryView"); }));
    EXPECT_EQ(barsHeight(), 0);
    click("navigationItem_2");
    ASSERT_TRUE(waitUntil([&] { return visible("DialerView"); }));

    // The do-not-disturb alert stays while the status lasts, above the tabs: they can be pressed.
    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreTopMenuPanel"); }));
    click("coreMenu_dnd");
    ASSERT_TRUE(waitUntil([&] { return visible("snackBarHost") && text("snackBarText") == "You are in Do Not Disturb mode"; }, 8000));
    ASSERT_TRUE(waitUntil([&] { return !visible("coreTopMenuPanel"); }));
    {
      QQuickItem* bar = item("snackBarHost");
      QQuickItem* tabs = item("coreNavigationBar");
      ASSERT_TRUE(bar && tabs);
      const QRectF alert = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
      const QRectF navigation = tabs->mapRectToScene(QRectF(0, 0, tabs->width(), tabs->height()));
      EXPECT_LE(alert.bottom(), navigation.top() + 0.5) << "the alert lies above the tabs";
    }
    // Not in the Ukrainian pass: a snack bar keeps the texts it was shown with
    // and does not follow a language switch made for the screenshot.
    if (qEnvironmentVariable("VOXLINE_TEST_LANGUAGE").isEmpty()) screens("main_dnd_alert");
    click("navigationItem_4");
    ASSERT_TRUE(waitUntil([&] { return visible("ContactBookView"); })) << "a tab under the alert's old place";
    click("navigationItem_2");
    ASSERT_TRUE(waitUntil([&] { return visible("DialerView"); }));
    EXPECT_TRUE(visible("snackBarHost")) << "the alert stays while the status lasts";
    click("snackBarAction");
    ASSERT_TRUE(waitUntil([&] { return RepositoryList::instance().userRepository().getUser()->appStatus == AppStatus::online; }));
    EXPECT_TRUE(waitUntil([&] { return !visible("snackBarHost"); }, 3000));

    // Signed out in do-not-disturb: the reminder goes with the main window.
    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreTopMenuPanel"); }));
    click("coreMenu_dnd");
    ASSERT_TRUE(waitUntil([&] { return visible("snackBarHost") && text("snackBarText") == "You are in Do Not Disturb mode"; }, 8000));
    ASSERT_TRUE(waitUntil([&] { return !visible("coreTopMenuPanel"); }));
    click("coreAvatar");
    ASSERT_TRUE(waitUntil([&] { return visible("coreMenu_Logout"); }));
    click("coreMenu_Logout");
    ASSERT_TRUE(waitUntil([&] { return route() == "/login"; }, 15000));
    testing_support::spin(300);
    EXPECT_FALSE(visible("snackBarHost")) << "no reminder over the sign-in screen";
  }
}
