// The dialog chat screen's Call against the real telephony state machine,
// registered through the local Kamailio: the page follows the machine's count
// of open calls, and the menu's Call is refused at five with the alert,
// leaving the calls and the screen as they were.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "../callscreen/call_test_context.h"
#include "../telephony/telephony_suite.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/media_settings/media_settings_bloc.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"
#include "bloc/provider.h"
#include "i18n/i18n.h"
#include "qml_warnings.h"
#include "ui/app_links.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

using namespace Qt::StringLiterals;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// The page being tested sits in a Navigator with no transition time, so a push needs no wait for
// an animation. open() puts StandInPage underneath when the stack is empty, so the chat has a page
// below it. It hands over host.context as it stands at that moment, so SetUp must have set it
// before the first open().
const char* kCallsHost = R"(
import QtQuick
import Voxline.Ui
Item {
    id: host
    property QtObject context: null
    Navigator { id: nav; objectName: "nav"; anchors.fill: parent; transitionMs: 0; routes: ({ "StandInPage": "qrc:/Voxline/Ui/ComingSoonPage.qml" }) }
    function open(d) {
        if (nav.depth === 0) nav.push("StandInPage")
        return nav.push("MessengerDialogChatView", { "dialog": d, "messengerBloc": null, "context": host.context })
    }
    function navigator() { return nav }
    function page() { return nav.currentItem }
}
)";

class DialogChatCalls : public TelephonySuite {
 protected:
  static void SetUpTestSuite() {
    // Qt Quick Controls takes its style before the first QML that imports the controls is loaded;
    // a later call has no effect.
    QQuickStyle::setStyle("Material");
    TelephonySuite::SetUpTestSuite();
    MediaSettingsBloc::registerFactory();
    ContactBookBloc::registerFactory();
    AppLinks::setDryRun(true);
    bloc::registerQmlTypes();
    i18n::registerQmlTypes();
    // The alert is compared with its English text, so the language is fixed here.
    i18n::Translations::instance().init("en", "en");
  }

  void SetUp() override {
    TelephonySuite::SetUp();
    // The demo conversations' pictures: addresses that do not resolve here, stand-in bytes.
    testing_support::QmlWarnings::expect(QRegularExpression(u"Host media.example.com not found"_s));
    testing_support::QmlWarnings::expect(QRegularExpression(u"Error decoding: file://.*/media/d-1001/.*Unsupported image format"_s));
    service->reset();
    service->clearRules();
    // The messenger's demo manager of project 1001, on the SIP line this suite registers.
    auto& users = RepositoryList::instance().userRepository();
    // A changed copy is stored, so the fields not set below keep their values. A user must already
    // be stored at this point.
    User u = *users.getUser();
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.lumoId = u"lumo-501"_s;
    u.apiToken = u"local-minicrm-token"_s;
    users.setUser(u);
    i18n::Translations::instance().attach(&engine);
    shown = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
    window.resize(400, 700);
    QQmlComponent c(&engine);
    c.setData(kCallsHost, QUrl("qrc:/dialog_chat_calls_test.qml"));
    // create() returns an object without an owner, and setParentItem() below sets only the visual
    // parent, so TearDown deletes the host.
    host = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(host) << c.errorString().toStdString();
    host->setParentItem(window.contentItem());
    host->setSize(window.size());
    QVariant nav;
    QMetaObject::invokeMethod(host, "navigator", Q_RETURN_ARG(QVariant, nav));
    // The navigator exists only once the host is created, so the context is completed here and
    // then given to the host for open() to pass on.
    context.navigator = nav.value<QObject*>();
    host->setProperty("context", QVariant::fromValue<QObject*>(&context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    // The bloc is set only if the test got as far as openBloc(). Ending the calls here also covers
    // a test that stopped at a failed assertion with calls still open.
    if (bloc) {
      bloc->add<EndAllCallsVoIPEvent>();
      waitNoCalls(15000);
    }
    // The page reaches the bloc through the context, so it is destroyed before that pointer is
    // cleared and before the base class tears down. The short spin lets deferred deletions run.
    delete host;
    host = nullptr;
    context.voipBloc = nullptr;
    spin(50);
    TelephonySuite::TearDown();
  }

  QQuickItem* page() const {
    QVariant p;
    QMetaObject::invokeMethod(host, "page", Q_RETURN_ARG(QVariant, p));
    return qobject_cast<QQuickItem*>(p.value<QObject*>());
  }
  // Null while there is no page or its model is of another type, so waits can poll it while the
  // page is loading.
  MessengerDialogChatViewModel* vm() const {
    auto* p = page();
    return p ? qobject_cast<MessengerDialogChatViewModel*>(p->property("model").value<QObject*>()) : nullptr;
  }
  QQuickItem* item(const QString& name) { return testing_support::findVisible(window, name); }
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    // The click goes to the item's centre in window coordinates: an unscaled 40 by 20 item at
    // (350, 10) is clicked at (370, 20).
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  QString route() const { return host->findChild<QQuickItem*>(u"nav"_s)->property("currentRoute").toString(); }

  // Members are destroyed in reverse order, so the engine outlives the window.
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* host = nullptr;
  CallTestContext context;
  std::unique_ptr<QSignalSpy> shown;
};

TEST_F(DialogChatCalls, TheMenusCallFollowsTheOpenCallsAndIsRefusedAtFive) {
  openBloc();
  // Set before open(), so the page finds the bloc in its context from the start.
  context.voipBloc = bloc.get();
  const QVariantMap dialog{{"id", u"d-1001"_s}, {"integrationName", u"telegram"_s}, {"fio", u"Maria Kovalenko"_s},
                           {"phone", u"+380501112233"_s}, {"userName", u"Maria Kovalenko"_s}};
  QVariant ok;
  QMetaObject::invokeMethod(host, "open", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, dialog));
  ASSERT_TRUE(ok.toBool());
  ASSERT_TRUE(waitUntil([&] { return vm() && vm()->page() == u"loaded"_s && vm()->messages()->count() > 0; }, 15000));
  EXPECT_EQ(page()->property("activeCalls").toInt(), 0);
  // Five calls open in the machine: the page counts them.
  for (int i = 0; i < 5; ++i) {
    bloc->add<CallTheNumberVoipEvent>(QStringLiteral("900"), QString(), ExtendedCallTypes::outgoing);
    // Each call must be counted and in progress before the next is added: with i = 2, the wait is
    // for three calls.
    ASSERT_TRUE(waitFor([&](const VoIPState& s) { return s.callsCount() == i + 1 && s.activeCall &&
                                                        s.activeCall->extendedStatus == ExtendedCallStatuses::progress; }, 15000));
  }
  // The machine's state and the page's property are separate, so the page gets its own wait.
  ASSERT_TRUE(waitUntil([&] { return page()->property("activeCalls").toInt() == 5; }, 3000));
  // The user's Call in the header's menu: the alert, no sixth call, the chat stays.
  shown->clear();
  click(u"dialogActions"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"actionCall"_s) != nullptr; }, 5000));
  spin(250);
  click(u"actionCall"_s);
  ASSERT_TRUE(waitUntil([&] { return shown->size() == 1; }, 3000));
  EXPECT_EQ(shown->at(0).at(1).toString(), u"You have reached maximum active calls"_s);
  // A sixth call would appear only after a delay, so the count is read after half a second rather
  // than straight after the alert.
  spin(500);
  EXPECT_EQ(state().callsCount(), 5);
  EXPECT_EQ(route(), u"MessengerDialogChatView"_s);
  // The calls end: the count follows again.
  bloc->add<EndAllCallsVoIPEvent>();
  ASSERT_TRUE(waitNoCalls(15000));
  EXPECT_TRUE(waitUntil([&] { return page()->property("activeCalls").toInt() == 0; }, 3000));
}

}  // namespace
