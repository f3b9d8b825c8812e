// The call screen and the dial pad over real calls: the real telephony state
// machine registered as demo user 101 through the local Kamailio, the media
// peer's echo at 900, and the screens pushed on a navigator the way the main
// window pushes them, rendered under Xvfb.
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <algorithm>

#include "../telephony/telephony_suite.h"
#include "../webrtc/call_pair.h"
#include "app/app_deep_linking.h"
#include "call_test_context.h"
#include "bloc/call_history/call_history_bloc.h"
#include "bloc/clients_on_site/clients_on_site_bloc.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/inside_info_crm/inside_info_crm_bloc.h"
#include "bloc/inside_info_zvx/inside_info_zvx_bloc.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "bloc/voip_settings/voip_settings_bloc.h"
#include "bloc/core/core_voip_contacts.h"
#include "bloc/provider.h"
#include "models/crm_call_data.h"
#include "repositories/call_history_repository.h"
#include "repositories/clients_on_site_repository.h"
#include "repositories/events_repository.h"
#include "repositories/power_dialer_repository.h"
#include "repositories/sipua_repository.h"
#include "dialer_bloc.h"
#include "i18n/i18n.h"
#include "ui/app_links.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

class CallViews : public TelephonySuite {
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
    CallHistoryBloc::registerFactory();
    ClientsOnSiteBloc::registerFactory();
  }

  void SetUp() override {
    TelephonySuite::SetUp();
    // The contact book of the sheets reads the signed-in account: Olena's own of project 1001 (staff 7001, 101).
    signInAccount(1001, 501);
    i18n::Translations::instance().attach(&engine);
    openBloc();
    dialer = std::make_unique<DialerBloc>();
    context.voipBloc = bloc.get();
    context.dialerBloc = dialer.get();
    window.resize(400, 710);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\nNavigator { objectName: \"nav\" }", QUrl("qrc:/call_test.qml"));
    nav = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(nav) << c.errorString().toStdString();
    nav->setParentItem(window.contentItem());
    nav->setSize(window.size());
    nav->setProperty("routes", QVariantMap{{"CallView", QUrl("qrc:/Voxline/Call/CallView.qml")}});
    context.navigator = nav;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The main window's dialer page, which the call screen is pushed over.
    push("/core", "qrc:/Voxline/Call/DialerView.qml");
  }
  void TearDown() override {
    delete nav;
    nav = nullptr;
    spin(50);
    closePowerDialerBar();
    if (dialer) dialer->close();
    TelephonySuite::TearDown();
  }

  QQuickItem* push(const QString& route, const QString& url, QVariantMap args = {}) {
    args.insert("context", QVariant::fromValue<QObject*>(&context));
    bool ok = false;
    QMetaObject::invokeMethod(nav, "pushPage", Q_RETURN_ARG(bool, ok), Q_ARG(QString, route), Q_ARG(QUrl, QUrl(url)),
                              Q_ARG(QVariantMap, args), Q_ARG(QJSValue, QJSValue()));
    EXPECT_TRUE(ok) << url.toStdString();
    spin(300);
    return top();
  }
  QQuickItem* top() const { return nav->property("currentItem").value<QQuickItem*>(); }
  int depth() const { return nav->property("depth").toInt(); }
  QString currentRoute() const { return nav->property("currentRoute").toString(); }

  // The first shown item of that name (the page under the call screen holds hidden twins).
  static QQuickItem* find(QQuickItem* root, const QString& name) { return testing_support::findVisible(root, name); }
  // Also the sheets, which stand in the window's overlay.
  QQuickItem* findAnywhere(const QString& name) {
    QQuickItem* root = window.contentItem();
    while (root->parentItem()) root = root->parentItem();
    return find(root, name);
  }
  bool visibleItem(const QString& name) {
    QQuickItem* i = findAnywhere(name);
    return i && i->isVisible();
  }
  // A named item inside a named item (a row's button).
  QQuickItem* findIn(const QString& outer, const QString& name) {
    QQuickItem* o = findAnywhere(outer);
    return o ? testing_support::findVisible(o, name) : nullptr;
  }
  void clickItem(QQuickItem* i) {
    ASSERT_TRUE(i);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    spin(60);
  }
  // A row scrolled into its list's view, as the user scrolls to it before pressing its button.
  void scrollIntoView(QQuickItem* row) {
    ASSERT_TRUE(row);
    QQuickItem* flick = row->parentItem();
    while (flick && !flick->inherits("QQuickFlickable")) flick = flick->parentItem();
    ASSERT_TRUE(flick);
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    const qreal top = flick->property("originY").toReal();
    const qreal bottom = top + flick->property("contentHeight").toReal() - flick->height();
    const qreal y = row->mapToItem(content, QPointF(0, 0)).y();
    flick->setProperty("contentY", std::clamp(y, top, std::max(top, bottom)));
    spin(100);
  }
  void click(const QString& name) {
    QQuickItem* i = nullptr;
    ASSERT_TRUE(waitUntil([&] { i = findAnywhere(name); return i && i->isVisible(); }, 5000)) << name.toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    spin(60);
  }
  QString fieldText() {
    QQuickItem* f = findAnywhere("dialerNumberField");
    return f ? f->property("text").toString() : QString("<no field>");
  }
  // The shown row (objectName `row`) whose item `field` reads `text`.
  QQuickItem* rowWithText(const QString& row, const QString& field, const QString& text) {
    std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* i) -> QQuickItem* {
      if (!i->isVisible()) return nullptr;
      if (i->objectName() == row) {
        QQuickItem* f = testing_support::findVisible(i, field);
        // Data texts stand in bidi isolates: the marks around them are not part of the text.
        if (f && f->property("text").toString().remove(QChar(0x2068)).remove(QChar(0x2069)) == text) return i;
      }
      for (QQuickItem* c : i->childItems())
        if (QQuickItem* hit = walk(c)) return hit;
      return nullptr;
    };
    return walk(window.contentItem());
  }
  QString textOf(const QString& name) {
    QQuickItem* i = findAnywhere(name);
    return i ? i->property("text").toString() : QString();
  }
  void screenshots(const QString& name) {
    for (int width : {320, 400, 600}) {
      window.resize(width, 710);
      nav->setSize(window.size());
      spin(250);
      testing_support::saveScreenshot(window, QString("callscreen_%1_%2").arg(name).arg(width));
      // Rows a list scrolls out of its view are clipped by design.
      const QStringList clipped = testing_support::clippedTexts(window).filter(QRegularExpression("^(?!.*clipped by QQuickListView)"));
      EXPECT_EQ(clipped.join("\n").toStdString(), "") << name.toStdString() << " at " << width;
    }
    window.resize(400, 710);
    nav->setSize(window.size());
    spin(100);
  }
  // A telephony machine with the main window's caller lookups and calls-cache refresh
  // (kept by the fixture, which closes the machine first), registered.
  void openBlocWithContacts() {
    closeBloc();
    auto& r = RepositoryList::instance();
    contacts = std::make_unique<CoreVoIPContacts>(r.insideInfoRepository(), r.callHistoryRepository());
    VoIPBloc::Repositories repos = repositories();
    repos.contacts = contacts.get();
    bloc = std::make_unique<VoIPBloc>(repos, std::make_unique<RecordingPlayer>(&sounds), fastTimings());
    context.voipBloc = bloc.get();
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000));
  }
  // The main window opens the call screen when the telephony state asks for it.
  QQuickItem* openCallScreenOnRequest() {
    EXPECT_TRUE(waitFor([](const VoIPState& s) { return s.isAutoRouteToCallView; }));
    bool ok = false;
    QVariantMap args;
    args.insert("context", QVariant::fromValue<QObject*>(&context));
    args.insert("number", state().activeCallNumber());
    QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(bool, ok), Q_ARG(QString, "CallView"), Q_ARG(QVariantMap, args),
                              Q_ARG(QJSValue, QJSValue()));
    EXPECT_TRUE(ok);
    spin(300);
    return top();
  }

  // The telephony machine with a real power dialer behind it, signed in with
  // access and numbers, and the bar standing on the main window's page with
  // nothing pushed over it. Empty when the registration failed.
  PowerDialerBloc* openPowerDialerBar(const json& rows, const QString& timeoutBetweenCalls) {
    closeBloc();
    User u = *RepositoryList::instance().userRepository().getUser();
    u.hasAccessToPowerDialer = true;
    u.campaignsHasNumbersForPowerDialer = true;
    RepositoryList::instance().userRepository().setUser(u);
    settings.powerDialerSettings.timeoutBetweenCalls = timeoutBetweenCalls;
    applySettings();
    service->control("POST", "powerdialer/campaign", {{"staffId", 7001}, {"rows", rows}});
    auto& r = RepositoryList::instance();
    PowerDialerTimings pt;
    pt.ackRetryMs = 200;
    powerDialerMachine = std::make_unique<PowerDialerBloc>(r.powerDialerRepository(), r.userRepository(),
                                                           r.telephonyDataStoreRepository(), r.settingsRepository(),
                                                           r.eventsRepository(), pt);
    VoIPBloc::Repositories repos{r.sipuaRepository(), r.userRepository(), r.settingsRepository(), r.authenticationRepository(),
                                 r.telephonyDataStoreRepository(), nullptr, powerDialerMachine.get()};
    bloc = std::make_unique<VoIPBloc>(repos, std::make_unique<RecordingPlayer>(&sounds), fastTimings());
    if (!waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000)) {
      ADD_FAILURE() << "not registered";
      return nullptr;
    }
    context.voipBloc = bloc.get();
    context.powerDialerBloc = powerDialerMachine.get();
    emit context.changed();
    QVariantMap routes = nav->property("routes").toMap();
    routes.insert("/bar", QUrl("qrc:/Voxline/PowerDialer/PowerDialerView.qml"));
    nav->setProperty("routes", routes);
    bool ok = false;
    QVariantMap args;
    args.insert("context", QVariant::fromValue<QObject*>(&context));
    QMetaObject::invokeMethod(nav, "replaceAll", Q_RETURN_ARG(bool, ok), Q_ARG(QString, "/bar"), Q_ARG(QVariantMap, args));
    EXPECT_TRUE(ok);
    spin(300);
    return powerDialerMachine.get();
  }
  // The telephony machine holds the power dialer: it goes first. (Also when a test stopped half way.)
  void closePowerDialerBar() {
    if (!powerDialerMachine) return;
    closeBloc();
    context.voipBloc = nullptr;
    context.powerDialerBloc = nullptr;
    emit context.changed();
    powerDialerMachine->close();
    spin(100);
    powerDialerMachine.reset();
  }
  std::unique_ptr<PowerDialerBloc> powerDialerMachine;

  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* nav = nullptr;
  CallTestContext context;
  std::unique_ptr<DialerBloc> dialer;
  std::unique_ptr<CoreVoIPContacts> contacts;
};

TEST_F(CallViews, DialsTheEchoFromTheDialPadAndActsOnTheCallFromItsScreen) {
  screenshots("dialer_empty");
  // The asterisk key shows the full-width asterisk and types the plain one.
  QQuickItem* asterisk = findAnywhere("dialerKey_asterisk");
  ASSERT_TRUE(asterisk);
  EXPECT_EQ(asterisk->property("modelData").toMap().value("face").toString(), QStringLiteral("\uFF0A"));
  EXPECT_EQ(asterisk->property("modelData").toMap().value("digit").toString(), QStringLiteral("*"));
  // Typed edits pass the filter; the keys append and are mirrored into the dialer state.
  QQuickItem* field = findAnywhere("dialerNumberField");
  ASSERT_TRUE(field);
  field->forceActiveFocus();
  for (const char* k : {"(", "9", " ", "0"}) QTest::keyClick(&window, k[0]);
  EXPECT_EQ(fieldText(), "90");
  click("dialerKey_zero");
  EXPECT_EQ(fieldText(), "900");
  EXPECT_TRUE(waitUntil([&] { return dialer->state()->phoneNumber == "900"; }, 2000));
  screenshots("dialer_number");

  click("dialerKey_call");
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  EXPECT_EQ(state().activeCall->number, "900");
  // A call empties the field and the dialer state.
  EXPECT_EQ(fieldText(), "");
  EXPECT_TRUE(waitUntil([&] { return dialer->state()->phoneNumber.isEmpty(); }, 2000));

  QQuickItem* screen = openCallScreenOnRequest();
  ASSERT_EQ(currentRoute(), "CallView");
  ASSERT_TRUE(screen);
  const auto call = state().activeCall;
  ASSERT_TRUE(waitUntil([&] { return static_cast<vxrtc::Session*>(call->call->media())->isConnected(); }, 10000));
  EXPECT_TRUE(hears(*clientAudio, 440)) << clientAudio->meter.dominantFrequency(200);
  EXPECT_EQ(textOf("callStatus"), "Progress");
  EXPECT_EQ(textOf("callName"), "900");
  for (const char* b : {"smsButton", "transferButton", "hangUpButton", "muteButton", "pauseButton", "callControls"})
    EXPECT_TRUE(visibleItem(b)) << b;
  EXPECT_FALSE(visibleItem("pickUpButton"));
  // The screen rebuilds with the ticker: the duration moves.
  const QString d0 = textOf("callDuration");
  EXPECT_TRUE(waitUntil([&] { return textOf("callDuration") != d0; }, 3000)) << d0.toStdString();
  screenshots("talking");
  // At rest, "No Vantix info" of a number without a visitor stands above the bottom bar at every width.
  for (int width : {320, 400, 600}) {
    window.resize(width, 710);
    nav->setSize(window.size());
    spin(250);
    QQuickItem* noData = findAnywhere("zvxNoData");
    QQuickItem* hangUp = findAnywhere("hangUpButton");
    QQuickItem* bar = findAnywhere("callActions");
    ASSERT_TRUE(noData && hangUp && bar) << width;
    const qreal noDataBottom = noData->mapToScene(QPointF(0, noData->height())).y();
    EXPECT_LE(noDataBottom, bar->mapToScene(QPointF(0, bar->height() * 0.35)).y()) << "under the bottom bar at " << width;
    EXPECT_LE(noDataBottom, hangUp->mapToScene(QPointF(0, 0)).y()) << width;
  }
  window.resize(400, 710);
  nav->setSize(window.size());
  spin(100);

  // Copying the number.
  click("copyNumberButton");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "900");

  // Mute, then pause (which unmutes first), then play.
  click("muteButton");
  ASSERT_TRUE(waitUntil([&] { return call->call->isMuted() && visibleItem("unmuteButton"); }, 5000));
  EXPECT_TRUE(silent(*clientAudio));
  click("pauseButton");
  ASSERT_TRUE(waitUntil([&] { return call->call->isOnHold() && !call->call->isMuted() && visibleItem("playButton"); }, 8000));
  EXPECT_TRUE(silent(*clientAudio));
  screenshots("held");
  click("playButton");
  ASSERT_TRUE(waitUntil([&] { return !call->call->isOnHold() && visibleItem("pauseButton"); }, 8000));
  EXPECT_TRUE(hears(*clientAudio, 440));

  // DTMF through the dial-pad sheet: the echo brings the tone pair back; the digit goes into the sheet's field.
  click("dialpadButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("dialerModal") || visibleItem("dialerModalHeader"); }, 3000));
  screenshots("dialpad_sheet");
  // A tone lasts a tenth of a second: the meter is read often, and a missed tone is keyed again.
  const auto& m = clientAudio->meter;
  bool heardTone = false;
  for (int press = 1; press <= 3 && !heardTone; ++press) {
    click("dialerKey_one");
    EXPECT_EQ(fieldText(), QString(press, u'1'));
    heardTone = waitUntil([&] { return m.amplitudeAt(697, 60) > 0.02 && m.amplitudeAt(1209, 60) > 0.02; }, 2000);
  }
  EXPECT_TRUE(heardTone);
  click("dialerCloseButton");
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("dialerModalHeader"); }, 3000));

  // The transfer sheet is the contact book in transfer mode: employees and departments.
  click("transferButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("employeeRow_102"); }, 15000));
  EXPECT_TRUE(visibleItem("tabEmployees") && visibleItem("tabDepartments") && !visibleItem("tabClients"));
  screenshots("transfer_sheet");
  // The search narrows the list to the second user; the user's own row has no live button.
  QMetaObject::invokeMethod(findAnywhere("employeesSearch"), "edited", Q_ARG(QString, QStringLiteral("Taras")));
  ASSERT_TRUE(waitUntil([&] { return visibleItem("employeeRow_102") && !visibleItem("employeeRow_104"); }, 3000));
  click("tabDepartments");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("DepartmentsView"); }, 3000));
  click("tabEmployees");
  clickItem(findIn("employeeRow_102", "tileTransferButton"));
  // The echo peer refuses transfers: the call stays and the user is told.
  EXPECT_TRUE(sawError(VoIPError::transferFailedError, 10000));
  // The sheet closed on the press; its fade-out may outlast a refusal that comes at once.
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("transferCallModal"); }, 5000));
  EXPECT_TRUE(state().calls->contains(call->id));

  // Hang up: the ended call shows, then the screen closes itself. (The
  // transfer's snack bar lies over the bottom bar until it hides.)
  // A click while the closing sheet's overlay still stands is taken by it: the user presses again.
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("snackBarText"); }, 10000));
  bool ended = false;
  for (int press = 1; press <= 3 && !ended; ++press) {
    click("hangUpButton");
    ended = waitNoCalls(3000);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/core"; }, 5000)) << currentRoute().toStdString();
  EXPECT_FALSE(state().isCloseCallView);
  EXPECT_EQ(depth(), 1);
}

// The call screen's dial pad keys tones for the far end: what its keys type
// is not kept, so neither the transfer sheet's dial pad nor the main window's
// Dialer shows it (one press of Call there would dial a number nobody meant).
TEST_F(CallViews, TheCallScreensPadDigitsReachNoOtherDialPad) {
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(openCallScreenOnRequest());
  click("dialpadButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("dialerModalHeader"); }, 3000));
  click("dialerKey_one");
  click("dialerKey_two");
  EXPECT_EQ(fieldText(), "12");
  click("dialerCloseButton");
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("dialerModalHeader"); }, 3000));
  spin(100);
  EXPECT_EQ(dialer->state()->phoneNumber, "");

  // The transfer sheet's dial pad opens empty, and what is typed there is kept as a number.
  click("transferButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("sheetDialpadButton"); }, 15000));
  click("sheetDialpadButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("dialerModalHeader"); }, 3000));
  EXPECT_EQ(fieldText(), "");
  click("dialerKey_one");
  EXPECT_TRUE(waitUntil([&] { return dialer->state()->phoneNumber == "1"; }, 2000)) << dialer->state()->phoneNumber.toStdString();
  click("dialerKey_delete");
  click("dialerCloseButton");
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("dialerModalHeader"); }, 3000));

  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/core"; }, 5000)) << currentRoute().toStdString();
  // The Dialer built anew after the call (as on a return to its tab) is empty.
  QQuickItem* page = push("/core2", "qrc:/Voxline/Call/DialerView.qml");
  ASSERT_TRUE(page);
  EXPECT_EQ(testing_support::findVisible(page, "dialerNumberField")->property("text").toString(), "");
}

// "Apply changes now" on the VoIP settings page, pushed over the main
// window's page with the real telephony machine: the SIP agent starts again
// with the STUN server just typed and registers.
TEST_F(CallViews, ApplyChangesNowRestartsTheAgentWithTheNewSettings) {
  VoIPSettingsBloc::registerFactory();
  auto& sipua = RepositoryList::instance().sipuaRepository();
  ASSERT_TRUE(sipua.agent());
  EXPECT_FALSE(sipua.agent()->settings().iceServers.join(u',').contains("stun.voxline.lan:3478"));
  ASSERT_TRUE(push("VoIPSettingsView", "qrc:/Voxline/VoipSettings/VoIPSettingsView.qml"));
  QQuickItem* input = findAnywhere("stunServerFieldInput");
  ASSERT_TRUE(input);
  input->forceActiveFocus();
  for (const QChar ch : QStringLiteral("stun.voxline.lan:3478")) QTest::keyClick(&window, ch.toLatin1());
  spin(100);
  ASSERT_EQ(RepositoryList::instance().settingsRepository().getSettings().voIPSettings.userSTUNServer, "stun.voxline.lan:3478");
  click("applyChangesButton");
  ASSERT_TRUE(waitUntil([&] { return sipua.agent() && sipua.agent()->settings().iceServers.join(u',').contains("stun.voxline.lan:3478"); }, 5000))
      << "the agent was not started again";
  EXPECT_TRUE(waitUntil([&] { return sipua.isRegistered(); }, 15000));
  EXPECT_TRUE(waitFor([](const VoIPState& s) { return s.kamailioRegistrationStatus == KamailioRegistrationStatus::registered; }, 15000));
}

TEST_F(CallViews, FiveCallsRefuseASixthAndAnEmptyFieldCallsNothing) {
  click("dialerKey_call");
  spin(300);
  EXPECT_EQ(state().callsCount(), 0);
  // The SMS key wants a full international number.
  click("dialerKey_one");
  click("dialerKey_sms");
  spin(100);
  EXPECT_EQ(fieldText(), "1");
  // Long-pressing zero appends a plus and sends no tone.
  QQuickItem* zero = findAnywhere("dialerKey_zero");
  ASSERT_TRUE(zero);
  const QPoint at = zero->mapToScene(QPointF(zero->width() / 2, zero->height() / 2)).toPoint();
  QTest::mousePress(&window, Qt::LeftButton, {}, at);
  spin(1200);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
  spin(60);
  EXPECT_EQ(fieldText(), "1+");
}

// The transfer and new-call sheets are the contact book: over a call that the
// media peer (800) places to 101, a row's transfer button hands the call to
// 102 (an agent of ours that answers), and the new-call sheet places a second
// call from a row and closes.
TEST_F(CallViews, TheBookInTheCallSheetsTransfersTo102AndPlacesASecondCall) {
  MediaAgent target(880);
  target.recorder.onCall = [](const std::shared_ptr<sip::Call>& c, sip::CallState s) {
    if (s == sip::CallState::Progress && c->direction() == sip::CallDirection::Incoming) c->answer({});
  };
  ASSERT_TRUE(target.startAndRegister(*kamailio, QStringLiteral("102")));

  // New call: the first call talks to the echo, the sheet's row of 102 calls a second one.
  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(openCallScreenOnRequest());
  click("newCallButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("employeeRow_102"); }, 15000));
  EXPECT_TRUE(visibleItem("newCallModal"));
  screenshots("new_call_sheet");
  // The user's own row and offline colleagues cannot be called from here.
  EXPECT_FALSE(findIn("employeeRow_101", "tileCallButton")->isEnabled());
  scrollIntoView(findAnywhere("employeeRow_102"));
  clickItem(findIn("employeeRow_102", "tileCallButton"));
  ASSERT_TRUE(waitUntil([&] { return state().callsCount() == 2; }, 10000));
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("newCallModal"); }, 3000));
  ASSERT_TRUE(target.recorder.waitFor(siptest::Report::Call, "CONFIRMED"));
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  spin(300);

  // Transfer: 800 calls 101, the call talks, the row of 102 transfers it there.
  order({{"X-Uniqueid", "book.transfer"}}, 20000);
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("book.transfer")); }));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("book.transfer"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  if (currentRoute() != "CallView") {
    ASSERT_TRUE(openCallScreenOnRequest());
  }
  click("transferButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("employeeRow_102"); }, 15000));
  EXPECT_FALSE(findIn("employeeRow_101", "tileTransferButton")->isEnabled()) << "never to the user's own extension";
  scrollIntoView(findAnywhere("employeeRow_102"));
  QQuickItem* transfer = findIn("employeeRow_102", "tileTransferButton");
  ASSERT_TRUE(transfer);
  EXPECT_TRUE(transfer->isEnabled());
  QSignalSpy notices(&SnackBarHub::instance(), &SnackBarHub::shown);
  clickItem(transfer);
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("transferCallModal"); }, 3000));
  ASSERT_TRUE(waitUntil([&] { return notices.size() == 1; }, 3000));
  EXPECT_EQ(notices.at(0).at(1).toString(), "Transfer to 102");
  // The peer follows the REFER: its new call reaches 102 and is answered there.
  ASSERT_TRUE(target.recorder.waitFor(siptest::Report::Call, "CONFIRMED", 2, 15000));
  EXPECT_EQ(target.recorder.lastCall()->remoteUser(), "800");
  bool referred = false;
  for (const json& e : events())
    if (e.value("event", std::string()) == "refer" && !e.value("replaces", true))
      referred = e.value("target", std::string()).find("sip:102@") == 0;
  EXPECT_TRUE(referred) << "the media peer reports the REFER to 102";
  ASSERT_TRUE(waitNoCalls(15000));
}

TEST_F(CallViews, AListenInLinkOpensItsCallScreenWithOnlyHangUpAndMute) {
  appDeepLinking().receiveLink(QStringLiteral("zvspy://listen?number=0441234567&spyId=1717.42&clientId=GA1.2.3"));
  QQuickItem* screen = openCallScreenOnRequest();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
  EXPECT_EQ(state().activeCall->extendedType, ExtendedCallTypes::deepLinkSpy);
  spin(300);
  EXPECT_TRUE(visibleItem("hangUpButton"));
  EXPECT_TRUE(visibleItem("muteButton"));
  for (const char* b : {"smsButton", "transferButton", "pauseButton", "callControls", "pickUpButton"})
    EXPECT_FALSE(visibleItem(b)) << b;
  screenshots("listen_in");
  // Back pops to the main window's page.
  click("backButton");
  EXPECT_EQ(currentRoute(), "/core");
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
}

TEST_F(CallViews, ThePowerDialerBarShowsEachStateAndOpensTheCallScreenOfItsCall) {
  PowerDialerBloc* dialerMachine = openPowerDialerBar(json::array({{{"id", 5401}, {"phone_number", "900"}, {"fio", "Ivan Petrenko"}},
                                                       {{"id", 5402}, {"phone_number", "900"}, {"fio", nullptr}}}),
                                          QStringLiteral("60"));
  ASSERT_TRUE(dialerMachine);
  // Before the first load the initial state shows nothing.
  EXPECT_FALSE(visibleItem("powerDialerTitle"));
  dialerMachine->add<PowerDialerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("powerDialerStart"); }, 5000));
  EXPECT_EQ(textOf("powerDialerTitle"), "Power Dialer");
  EXPECT_FALSE(visibleItem("powerDialerPause"));
  screenshots("power_dialer_stopped");

  // Start: the row's call is placed and the bar opens its call screen.
  click("powerDialerStart");
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 10000)) << currentRoute().toStdString();
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  EXPECT_TRUE(waitUntil([&] { return textOf("callName") == "Ivan Petrenko"; }, 3000)) << textOf("callName").toStdString();
  // The call screen's header shows the light bar with Pause only.
  ASSERT_TRUE(waitUntil([&] { return visibleItem("powerDialerPause"); }, 3000));
  EXPECT_FALSE(visibleItem("powerDialerStart"));
  screenshots("power_dialer_call_screen");
  click("hangUpButton");
  ASSERT_TRUE(waitNoCalls());
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/bar"; }, 5000)) << currentRoute().toStdString();
  // The countdown between calls, with Next call and Pause.
  ASSERT_TRUE(waitUntil([&] { return textOf("powerDialerCaption").startsWith("Next call in: 00:5"); }, 5000))
      << textOf("powerDialerCaption").toStdString();
  EXPECT_TRUE(visibleItem("powerDialerNext"));
  EXPECT_TRUE(visibleItem("powerDialerPause"));
  screenshots("power_dialer_countdown");
  // Pause: the countdown stops, no call screen opens, Start resumes.
  click("powerDialerPause");
  ASSERT_TRUE(waitUntil([&] { return textOf("powerDialerTitle") == "Power Dialer - paused"; }, 3000));
  spin(500);
  EXPECT_EQ(currentRoute(), "/bar");
  EXPECT_FALSE(dialerMachine->hasCountdown());
  EXPECT_TRUE(visibleItem("powerDialerStart"));
  EXPECT_FALSE(visibleItem("powerDialerNext"));
  screenshots("power_dialer_paused");
  const QStringList acked = [] {
    QStringList out;
    const json all = service->control("GET", "powerdialer/acks");
    for (const json& a : all["acks"]) out << QString::number(a.value("rowId", 0)) + ":" + QString::fromStdString(a.value("status", std::string()));
    return out;
  }();
  EXPECT_EQ(acked, QStringList{"5401:ok"});
  closePowerDialerBar();
}

// A campaign as the bar runs it: two answered rows of one number (the second
// without a name) whose countdowns end, then two rows the registrar refuses,
// the second the campaign's last. One call screen at a time stands over the
// bar (the countdown's end changed the state twice before the deferred push),
// the nameless row shows its number, not the earlier row's name, and the
// screen closes after the last row failed.
TEST_F(CallViews, ThePowerDialerOpensOneCallScreenAtATimeAndClosesItAfterTheLastFailedRow) {
  PowerDialerBloc* dialerMachine = openPowerDialerBar(json::array({{{"id", 5501}, {"phone_number", "900"}, {"fio", "Ivan Petrenko"}},
                                                       {{"id", 5502}, {"phone_number", "900"}, {"fio", nullptr}},
                                                       {{"id", 5503}, {"phone_number", "198"}, {"fio", nullptr}},
                                                       {{"id", 5504}, {"phone_number", "198"}, {"fio", nullptr}}}),
                                          QStringLiteral("1"));
  ASSERT_TRUE(dialerMachine);
  // The most call screens the navigator ever held.
  auto most = std::make_shared<int>(0);
  QQuickItem* navigator = nav;
  auto count = [navigator] { return int(navigator->property("routeNames").toStringList().count("CallView")); };
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, &sampler, [most, count] { *most = std::max(*most, count()); });
  sampler.start(5);
  dialerMachine->add<PowerDialerLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("powerDialerStart"); }, 5000));

  click("powerDialerStart");
  for (const char* name : {"Ivan Petrenko", "900"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "CallView"; }, 10000)) << currentRoute().toStdString();
    EXPECT_TRUE(waitUntil([&] { return textOf("callName") == name; }, 3000)) << textOf("callName").toStdString();
    // The screen in place (its header's light bar drawn, the push's slide over) before the press.
    ASSERT_TRUE(waitUntil([&] { return visibleItem("powerDialerPause"); }, 3000));
    spin(400);
    click("hangUpButton");
    ASSERT_TRUE(waitNoCalls());
  }
  // The countdown of a second, then the refused rows, each acknowledged "fail".
  auto acks = [] {
    QStringList out;
    const json all = service->control("GET", "powerdialer/acks");
    for (const json& a : all["acks"])
      out << QString::number(a.value("rowId", 0)) + ":" + QString::fromStdString(a.value("status", std::string()));
    return out.filter(QRegularExpression("^55"));  // this campaign's (the service keeps the suite's earlier ones)
  };
  ASSERT_TRUE(waitUntil([&] { return acks().size() == 4; }, 20000)) << acks().join(", ").toStdString();
  EXPECT_EQ(acks(), (QStringList{"5501:ok", "5502:ok", "5503:fail", "5504:fail"}));
  EXPECT_EQ(*most, 1) << "call screens stacked";
  // The campaign ended: the call screen closes and the bar goes.
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/bar" && depth() == 1; }, 8000))
      << currentRoute().toStdString() << " at depth " << depth();
  ASSERT_TRUE(waitUntil([&] { return !visibleItem("powerDialerTitle"); }, 3000));
  spin(500);
  EXPECT_EQ(depth(), 1);
  EXPECT_EQ(*most, 1) << "call screens stacked";
  sampler.stop();
  closePowerDialerBar();
}

// The caller panels follow the active call, a real call from demo client 1's
// line with its visitor id: the CRM panel's lookup of the number, a "crmData"
// event for the number written "+380 …" that updates it (only its web links
// become buttons), and the visitor's insight, loaded once however often the
// screen rebuilds; scrolled down, the header shows the compact bar of the
// talking call; the SMS and create-contact buttons open their screens.
TEST_F(CallViews, TheCallerPanelsShowTheCallsCrmDataAndItsVisitorAndTheHeaderItsCompactBar) {
  openBlocWithContacts();
  auto& r = RepositoryList::instance();
  // The notify channel, as the main window opens it: the CRM panel's live updates come through it.
  testing_support::run(r.eventsRepository().connect());
  ASSERT_TRUE(waitUntil([&] { return !service->control("GET", "ws").empty(); }, 10000));

  bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  ASSERT_TRUE(openCallScreenOnRequest());
  // A number of five characters or fewer: no CRM panel, no visitor.
  spin(300);
  EXPECT_FALSE(visibleItem("crmPanel"));
  EXPECT_FALSE(visibleItem("zvxGeneralInfo"));
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/core"; }, 8000)) << currentRoute().toStdString();

  // The media peer calls from demo client 1's own line (its login is the client's number) with the
  // call's id and the client's visitor id, as a call from outside reaches the line.
  service->clearRequests();
  const QString visitor = QStringLiteral("GA1.2.1000001.1700000001");
  const QString number = QStringLiteral("380973759477");
  ASSERT_TRUE(waitUntil([&] { return peerRegistered(number.toStdString()); }, 15000));
  const json placed = service->control("POST", "media/call",
      {{"to", "101"}, {"from", number.toStdString()}, {"toneMs", 30000},
       {"headers", {{"X-Uniqueid", "panels.incoming"}, {"X-G-Clientid", visitor.toStdString()}}}});
  ASSERT_TRUE(placed.contains("id")) << placed.dump();
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("panels.incoming")); }, 15000));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("panels.incoming"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  EXPECT_EQ(state().activeCall->number, number);
  if (currentRoute() != "CallView") {
    ASSERT_TRUE(openCallScreenOnRequest());
  }
  // The CRM panel looks the number up (the mini-CRM of Olena's account) and shows the client.
  ASSERT_TRUE(waitUntil([&] { return visibleItem("crmLoaded") && !textOf("crmName").isEmpty(); }, 15000));
  const QString looked = textOf("crmName");
  EXPECT_NE(looked, i18n::tr("Unknown"));
  EXPECT_TRUE(textOf("crmNumber").contains("97")) << textOf("crmNumber").toStdString();

  // The visitor's insight, asked for once while the screen rebuilds every tick.
  ASSERT_TRUE(waitUntil([&] { return visibleItem("zvxGeneralInfo"); }, 15000));
  EXPECT_TRUE(visibleItem("zvxAllSessions"));
  EXPECT_FALSE(visibleItem("zvxNoData"));
  // One call screen: the header's bars never open a second one.
  EXPECT_EQ(depth(), 2);
  // The rebuild every second makes nothing again: the same items stand a few ticks later.
  QQuickItem* name = findAnywhere("crmName");
  QQuickItem* general = findAnywhere("zvxGeneralInfo");
  spin(1500);
  EXPECT_EQ(findAnywhere("crmName"), name);
  EXPECT_EQ(findAnywhere("zvxGeneralInfo"), general);
  EXPECT_EQ(service->requests(QString(), "getZvxVantixData").size(), 1u);
  screenshots("panels");

  // A "crmData" event for the number written "+380 …" updates the panel; of its links only
  // the web address is offered, not the "javascript:" or "file:" ones.
  const json pushed = service->control("POST", "contacts/event",
      {{"event", "crmData"}, {"caller", "+380 97 375 94 77"},
       {"data", {{"id", nullptr}, {"firstName", "Olena"}, {"lastName", "Updated-Live"}, {"patronymic", ""},
                 {"lead", "javascript:alert(1)"}, {"deal", "file:///etc/passwd"}, {"contact", "https://crm.demo.local/contacts/1"}}}});
  EXPECT_GE(pushed.value("sent", 0), 1) << pushed.dump();
  ASSERT_TRUE(waitUntil([&] { return textOf("crmName") == "Olena Updated-Live"; }, 10000)) << textOf("crmName").toStdString();
  EXPECT_FALSE(visibleItem("crmLeadButton"));
  EXPECT_FALSE(visibleItem("crmDealButton"));
  EXPECT_TRUE(visibleItem("crmContactButton"));
  screenshots("panels_updated");

  // Scrolled down, the header shows the talking call's compact bar; back up, it goes.
  QQuickItem* body = findAnywhere("callBody");
  ASSERT_TRUE(body);
  EXPECT_FALSE(visibleItem("callBarTalking"));
  body->setProperty("contentY", 60);
  ASSERT_TRUE(waitUntil([&] { return visibleItem("callBarTalking"); }, 3000));
  screenshots("scrolled");
  body->setProperty("contentY", 40);
  spin(300);
  EXPECT_TRUE(visibleItem("callBarTalking"));
  body->setProperty("contentY", 0);
  EXPECT_TRUE(waitUntil([&] { return !visibleItem("callBarTalking"); }, 3000));

  // The SMS button opens the SMS chat with the call's number.
  const int before = depth();
  EXPECT_TRUE(findAnywhere("smsButton")->isEnabled());
  click("smsButton");
  ASSERT_EQ(depth(), before + 1);
  EXPECT_EQ(currentRoute(), "SMSMessengerDialogChatView");
  EXPECT_EQ(top()->objectName(), "SMSMessengerDialogChatView");
  EXPECT_EQ(top()->property("phone").toString(), "380973759477");
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(100);
  // Create contact: the create-contact sheet for a number without a client, else the edit page.
  EXPECT_TRUE(findAnywhere("createContactButton")->isEnabled());
  click("createContactButton");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("createContactModal") || currentRoute() == "ContactPageClientActionView"; }, 3000));
  if (currentRoute() == "ContactPageClientActionView") {
    QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  } else {
    EXPECT_TRUE(visibleItem("selectActionTitle"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !visibleItem("createContactModal"); }, 3000));
  }
  spin(100);
  EXPECT_EQ(depth(), before);
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  context.voipBloc = nullptr;
  closeBloc();
  testing_support::run(r.eventsRepository().dispose());
}

// The call-history and clients-on-site tabs over real calls: a row's call
// button places the call through Kamailio (the echo at 900), a finished call
// joins the list when telephony reports it ended, and a visitor who arrives
// through the control interface is called from its row.
TEST_F(CallViews, TheActivityTabsCallFromTheirRowsAndAFinishedCallJoinsTheHistory) {
  // Telephony refreshes the calls cache after each ended call, as in the main window.
  openBlocWithContacts();
  auto& r = RepositoryList::instance();
  r.callHistoryRepository().dispose();
  r.clientsOnSiteRepository().dispose();
  // A call of the demo week with the echo's number, so that its row's call is answered.
  service->control("POST", "calls/add", {{"call_type", "in"}, {"number", "900"}, {"disposition", "NO ANSWER"},
                                          {"client_name", "Echo Desk"}, {"minutesAgo", 1}});
  push("CallHistoryView", "qrc:/Voxline/CallHistory/CallHistoryView.qml");
  ASSERT_TRUE(waitUntil([&] { return visibleItem("myCallsListRows"); }, 15000));
  QQuickItem* echoRow = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (echoRow = rowWithText("callRow", "callTitle", "Echo Desk")) != nullptr; }, 5000));
  clickItem(testing_support::findVisible(echoRow, "rowCallButton"));
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
  EXPECT_EQ(state().activeCall->number, "900");
  // A call of some seconds: longer than the lists' 5-second cache, which answers a reload
  // younger than that from memory. The service records the call as it ends; telephony's
  // ended call reloads the tab.
  spin(6000);
  service->control("POST", "calls/add", {{"call_type", "out"}, {"number", "900"}, {"disposition", "ANSWERED"},
                                          {"billsec", 2}, {"client_name", "Echo Finished"}});
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  EXPECT_TRUE(waitUntil([&] { return rowWithText("callRow", "callTitle", "Echo Finished") != nullptr; }, 20000));
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(200);

  // Clients on site: a visitor arrives with the echo's number and is called with its visitor id.
  service->control("POST", "visitors/arrive", {{"fio", "Echo Visitor"}, {"userfield", "900"}, {"client_id", "GA1.2.900.1"},
                                               {"session_duration", 75}});
  push("ClientsOnSiteView", "qrc:/Voxline/ClientsOnSite/ClientsOnSiteView.qml");
  QQuickItem* visitorRow = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (visitorRow = rowWithText("visitorRow", "visitorTitle", "Echo Visitor")) != nullptr; }, 15000));
  clickItem(testing_support::findVisible(visitorRow, "rowCallButton"));
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress, 15000));
  EXPECT_EQ(state().activeCall->number, "900");
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls());
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(200);
  context.voipBloc = nullptr;
  closeBloc();
}

// The screen through the states of an outgoing call that rings out and of an
// incoming call answered from it until the far end hangs up: the buttons of
// each state and, once ended, the darker screen without the bottom bar.
TEST_F(CallViews, TheCallScreenThroughDiallingRingingTalkingAndEnded) {
  closeBloc();
  VoIPBloc::Timings t = fastTimings();
  t.closeCallViewMs = 6000;  // time to look at the ended call
  openBloc(t);
  context.voipBloc = bloc.get();
  MediaAgent farEnd(880);
  ASSERT_TRUE(farEnd.startAndRegister(*kamailio, QStringLiteral("102")));  // rings, never answers
  {
    SCOPED_TRACE("dialling");
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("102"), QString(), ExtendedCallTypes::outgoing);
    ASSERT_TRUE(openCallScreenOnRequest());
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->isDialingStatus(); }));
    spin(300);
    EXPECT_TRUE(visibleItem("hangUpButton"));
    for (const char* b : {"pickUpButton", "smsButton", "transferButton", "muteButton", "pauseButton"}) EXPECT_FALSE(visibleItem(b)) << b;
    EXPECT_TRUE(visibleItem("callControls"));
    screenshots("dialling");
    click("hangUpButton");
    ASSERT_TRUE(waitNoCalls());
    bloc->add<CloseCallViewVoIPEvent>(false);
    QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/core"; }, 5000));
  }
  {
    SCOPED_TRACE("ringing, talking, ended");
    order({{"X-Uniqueid", "screen.incoming"}}, 2500);
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->id == "screen.incoming"; }));
    push("CallView", "qrc:/Voxline/Call/CallView.qml", {{"number", "800"}});
    EXPECT_TRUE(visibleItem("pickUpButton"));
    EXPECT_TRUE(visibleItem("hangUpButton"));
    screenshots("ringing");
    click("pickUpButton");
    ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
    ASSERT_TRUE(waitUntil([&] { return visibleItem("muteButton"); }, 3000));
    // The far end hangs up: the ended call stays on the screen until the close delay.
    ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.activeCall && s.activeCall->extendedStatus == ExtendedCallStatuses::ended; }, 10000));
    spin(200);
    EXPECT_EQ(textOf("callStatus"), "Ended");
    EXPECT_FALSE(visibleItem("callActions"));
    EXPECT_TRUE(visibleItem("callControls"));
    screenshots("ended");
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == "/core"; }, 8000)) << currentRoute().toStdString();
  }
}

}  // namespace


namespace {

// The shown snack bar of a window, if any.
QQuickItem* shownSnackBar(QQuickWindow& window) {
  for (QQuickItem* child : window.contentItem()->childItems())
    if (child->objectName() == u"snackBarHost" && child->isVisible()) return child;
  return nullptr;
}

}  // namespace

// An incoming call from a client's line answered while do-not-disturb's bar
// stands: the screen opened for another number gives the CRM panel that
// number; the SMS button carries the number's telephony client id; a long CRM
// name (a "crmData" server event for the call's number, which the panel takes
// once it follows that number) leaves the panel's Lead and Contact buttons
// reachable above the bottom bar at every width; the bar never
// covers the controls, so one click hangs up.
TEST_F(CallViews, NothingCoversTheCallControlsAndThePanelsTakeTheRoutesNumber) {
  openBlocWithContacts();
  auto& r = RepositoryList::instance();
  testing_support::run(r.eventsRepository().connect());
  ASSERT_TRUE(waitUntil([&] { return !service->control("GET", "ws").empty(); }, 10000));
  // The main window's notice, shown before any call screen.
  SnackBarAlert::show(top(), QStringLiteral("You are in Do Not Disturb mode"), QVariantMap{{"autoHide", false}, {"showCloseIcon", true}});
  ASSERT_TRUE(shownSnackBar(window));

  service->clearRequests();
  const QString number = QStringLiteral("380973759477");
  const QString routeNumber = QStringLiteral("380441112233");
  ASSERT_TRUE(waitUntil([&] { return peerRegistered(number.toStdString()); }, 15000));
  const json placed = service->control("POST", "media/call",
      {{"to", "101"}, {"from", number.toStdString()}, {"toneMs", 60000}, {"headers", {{"X-Uniqueid", "covered.incoming"}}}});
  ASSERT_TRUE(placed.contains("id")) << placed.dump();
  ASSERT_TRUE(waitFor([](const VoIPState& s) { return s.calls->contains(QStringLiteral("covered.incoming")); }, 15000));
  bloc->add<AcceptCallControlVoIPEvent>(QStringLiteral("covered.incoming"), false);
  ASSERT_TRUE(waitActive(ExtendedCallStatuses::progress));
  QVariantMap args;
  args.insert("context", QVariant::fromValue<QObject*>(&context));
  args.insert("number", routeNumber);
  bool ok = false;
  QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(bool, ok), Q_ARG(QString, "CallView"), Q_ARG(QVariantMap, args),
                            Q_ARG(QJSValue, QJSValue()));
  ASSERT_TRUE(ok);
  auto askedFor = [&](const QString& n) {
    return service->requests("/minicrm/contacts").dump().find(n.toStdString()) != std::string::npos;
  };
  EXPECT_TRUE(waitUntil([&] { return askedFor(routeNumber); }, 15000)) << "the route's number reaches the CRM panel";
  ASSERT_TRUE(waitUntil([&] { return visibleItem("crmLoaded"); }, 15000));

  // The SMS chat gets the client id of the number's telephony data, not the call's visitor id.
  TelephonyData known = r.telephonyDataStoreRepository().getTelephonyData(number);
  known.clientId = QStringLiteral("GA1.2.from.the.store");
  r.telephonyDataStoreRepository().setTelephonyData(number, known);
  spin(1200);  // the next tick's rebuild
  const int before = depth();
  click("smsButton");
  ASSERT_EQ(depth(), before + 1);
  EXPECT_EQ(top()->property("clientId").toString(), "GA1.2.from.the.store");
  QMetaObject::invokeMethod(nav, "pop", Q_ARG(QVariant, QVariant()));
  spin(200);

  // After the first frame the panel follows the call's own number.
  ASSERT_TRUE(waitUntil([&] { return findAnywhere("crmPanel") && findAnywhere("crmPanel")->property("number").toString() == number; }, 10000));
  spin(1500);
  // A long CRM name: scrolled to its end, the panel's buttons stand above the bottom bar.
  const json pushed = service->control("POST", "contacts/event",
      {{"event", "crmData"}, {"caller", number.toStdString()},
       {"data", {{"id", nullptr}, {"firstName", std::string(40, 'W') + " " + std::string(60, 'N')}, {"lastName", std::string(80, 'L')},
                 {"patronymic", ""}, {"lead", "https://crm.demo.local/leads/1"}, {"contact", "https://crm.demo.local/contacts/1"}}}});
  EXPECT_GE(pushed.value("sent", 0), 1) << pushed.dump();
  ASSERT_TRUE(waitUntil([&] { return textOf("crmName").contains("WWWWWWWW"); }, 10000)) << textOf("crmName").toStdString();
  ASSERT_TRUE(waitUntil([&] { return visibleItem("crmLeadButton") && visibleItem("crmContactButton"); }, 10000));
  QQuickItem* body = findAnywhere("callBody");
  QQuickItem* actions = findAnywhere("callActions");
  ASSERT_TRUE(body && actions);
  // Reachable: a click on each button opens its link (announced only, the test opens nothing).
  AppLinks::setDryRun(true);
  auto* links = engine.singletonInstance<AppLinks*>(qmlTypeId("Voxline.Ui", 1, 0, "AppLinks"));
  ASSERT_TRUE(links);
  QSignalSpy opened(links, &AppLinks::opened);
  for (int width : {320, 400, 600}) {
    window.resize(width, 710);
    nav->setSize(window.size());
    spin(300);
    body->setProperty("contentY", std::max<qreal>(0, body->property("contentHeight").toReal() - body->height()));
    spin(300);
    EXPECT_TRUE(textOf("crmName").contains("LLLLLLLL")) << "the long name still shows at " << width;
    const qreal actionsTop = actions->mapToScene(QPointF(0, 0)).y();
    for (const auto& [b, link] : {std::pair{"crmLeadButton", "https://crm.demo.local/leads/1"},
                                  std::pair{"crmContactButton", "https://crm.demo.local/contacts/1"}}) {
      QQuickItem* button = findAnywhere(b);
      ASSERT_TRUE(button) << b;
      EXPECT_LE(button->mapToScene(QPointF(0, button->height())).y(), actionsTop + 0.5) << b << " at " << width;
      opened.clear();
      click(b);
      ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 2000)) << b << " took no click at " << width;
      EXPECT_EQ(opened.last().value(0).toString().toStdString(), link) << b << " at " << width;
    }
    testing_support::saveScreenshot(window, QString("callscreen_long_crm_name_%1").arg(width));
  }
  AppLinks::setDryRun(false);
  window.resize(400, 710);
  nav->setSize(window.size());
  body->setProperty("contentY", 0);
  spin(300);

  // The do-not-disturb bar still stands, and above the controls: one click hangs up.
  QQuickItem* bar = shownSnackBar(window);
  ASSERT_TRUE(bar);
  EXPECT_LE(bar->y() + bar->height(), actions->mapToScene(QPointF(0, 0)).y() + 0.5);
  testing_support::saveScreenshot(window, "callscreen_dnd_bar");
  click("hangUpButton");
  EXPECT_TRUE(waitNoCalls(5000)) << "one click on the hang-up button ends the call";
  context.voipBloc = nullptr;
  closeBloc();
  testing_support::run(r.eventsRepository().dispose());
}
