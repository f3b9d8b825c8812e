// The dialog chat screen, pushed by its route over the real state machine
// and the local service, rendered under Xvfb: loading, a long conversation,
// sending, the templates sheet, the errors, and the route's result.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "app/app_config.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "qml_warnings.h"
#include "repositories/repository_list.h"
#include "test_support.h"
#include "ui_checks.h"
#include "voxline_qml_plugins.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// The visible template lines of the sheet (Repeater rows are not QObject children of the list).
QList<QQuickItem*> templateLines(QQuickItem* root) {
  QList<QQuickItem*> out;
  if (!root) return out;
  for (QQuickItem* c : root->childItems()) {
    if (c->objectName() == u"templateText"_s && c->isVisible()) out << c;
    out << templateLines(c);
  }
  return out;
}

const char* kHost = R"(
import QtQuick
import Voxline.Ui
Item {
    id: host
    property var results: []
    property int answers: 0
    Navigator { id: nav; objectName: "nav"; anchors.fill: parent; transitionMs: 0 }
    QtObject { id: ctx; property var navigator: nav; property var coreBloc: null; property var voipBloc: null }
    function open(d) {
        if (nav.depth === 0) nav.push("MediaSettingsView")
        return nav.push("MessengerDialogChatView", { "dialog": d, "messengerBloc": null, "context": ctx },
                        (r) => { host.results.push(r === undefined ? "none" : r); host.answers++ })
    }
    function page() { return nav.currentItem }
}
)";

class DialogChatViewTest : public ::testing::Test {
 protected:
  using json = testing_support::LocalService::json;
  static void SetUpTestSuite() {
    QQuickStyle::setStyle("Material");
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    home = new testing_support::TempHome();
    store = std::make_shared<PreferencesLocalStorage>(home->path() + "/preferences.json");
    run(store->init());
    RepositoryList::build(store);
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    service->reset();
    signIn(u"lumo-501"_s);
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 700);
    QQmlComponent c(&engine);
    c.setData(kHost, QUrl("qrc:/dialog_chat_view_test.qml"));
    host = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(host) << c.errorString().toStdString();
    host->setParentItem(window.contentItem());
    host->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    testing_support::spin(50);
  }
  static void signIn(const QString& lumoId) {
    User u;
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.lumoId = lumoId;
    u.apiToken = u"local-minicrm-token"_s;  // the demo account's mini-CRM token
    UserDataProvider(store).setUser(u);
  }
  static QVariantMap dialog(const QString& id, const QString& integration, const QString& fio = {}, const QString& phone = {}) {
    return {{"id", id}, {"integrationName", integration}, {"fio", fio}, {"phone", phone}, {"userName", fio}};
  }
  void open(const QVariantMap& d) {
    QVariant ok;
    QMetaObject::invokeMethod(host, "open", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, d));
    ASSERT_TRUE(ok.toBool());
  }
  QQuickItem* page() const {
    QVariant p;
    QMetaObject::invokeMethod(host, "page", Q_RETURN_ARG(QVariant, p));
    return qobject_cast<QQuickItem*>(p.value<QObject*>());
  }
  MessengerDialogChatViewModel* vm() const {
    auto* p = page();
    return p ? qobject_cast<MessengerDialogChatViewModel*>(p->property("model").value<QObject*>()) : nullptr;
  }
  QQuickItem* item(const QString& name) { return testing_support::findVisible(window, name); }
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  void shoot(const QString& name) {
    for (int w : {320, 400, 600}) {
      window.resize(w, 700);
      host->setSize(window.size());
      testing_support::spin(300);  // past the popups' fade-in
      // Rows half scrolled out of the message list are clipped by it, as they should be.
      QStringList clipped = testing_support::clippedTexts(window);
      clipped.removeIf([](const QString& t) {
        return t.endsWith(u"clipped by QQuickListView messageListView"_s) || t.endsWith(u"clipped by QQuickListView templatesList"_s);
      });
      EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << w << ": " << clipped.join("; ").toStdString();
      testing_support::saveScreenshot(window, u"dialog_chat_"_s + name + u"_"_s + QString::number(w));
    }
    window.resize(400, 700);
    host->setSize(window.size());
  }
  QVariantList results() const { return host->property("results").toList(); }
  bool loadedWithMessages() const {
    return vm() && vm()->page() == u"loaded"_s && vm()->messages()->count() > 0;
  }

  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* host = nullptr;
};

TEST_F(DialogChatViewTest, LongConversationLoadsPagesInAndSends) {
  // The demo conversation's GIF addresses point at a host that does not resolve here.
  testing_support::QmlWarnings::expect(QRegularExpression(u"Host media.example.com not found"_s));
  signIn(u"lumo-502"_s);
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"delayMs", 1500}, {"times", 1}});
  open(dialog(u"d-1006"_s, u"telegram"_s, u"Kateryna Bilyk"_s, u"+380671110066"_s));
  ASSERT_TRUE(item(u"dialogLoading"_s));
  EXPECT_FALSE(item(u"closeDialogButton"_s));
  EXPECT_FALSE(item(u"dialogActions"_s));
  shoot(u"loading"_s);
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  ASSERT_TRUE(item(u"closeDialogButton"_s));
  ASSERT_TRUE(item(u"attachButton"_s));
  EXPECT_EQ(item(u"dialogTitle"_s)->property("text").toString(), u"Kateryna Bilyk"_s);
  testing_support::spin(300);
  shoot(u"long"_s);
  const int first = vm()->messages()->count();
  bool loadedMore = false;
  QObject::connect(vm(), &MessengerDialogChatViewModel::earlierLoaded, [&] { loadedMore = true; });
  vm()->loadEarlier();
  ASSERT_TRUE(waitUntil([&] { return loadedMore; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return vm()->messages()->count() > first; }, 10000));

  // Typing and sending through the toolbar.
  auto* chatView = item(u"chatView"_s);
  ASSERT_TRUE(chatView);
  chatView->setProperty("text", u"A long answer that wraps over several lines so the bubble and the input both have to grow"_s);
  shoot(u"typing"_s);
  QMetaObject::invokeMethod(item(u"chatSendButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return !service->requests(QString(), u"sendMessage"_s).empty(); }, 10000));
  EXPECT_EQ(chatView->property("text").toString(), QString());
  testing_support::spin(200);
  shoot(u"sent"_s);
}

TEST_F(DialogChatViewTest, TemplatesSheetFiltersByLanguageAndPutsTheTextIntoTheInput) {
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getProjectTemplates"}, {"delayMs", 1500}, {"times", 1}});
  QVariant sheetV;
  QMetaObject::invokeMethod(page(), "openTemplates", Q_RETURN_ARG(QVariant, sheetV));
  auto* sheet = sheetV.value<QObject*>();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitUntil([&] { return item(u"templatesLoading"_s) != nullptr; }));
  EXPECT_FALSE(item(u"templatesEmpty"_s));
  shoot(u"templates_loading"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"templatesList"_s) != nullptr; }, 10000));
  EXPECT_FALSE(item(u"templatesEmpty"_s));
  ASSERT_TRUE(item(u"templatesLanguage"_s));
  testing_support::spin(100);
  shoot(u"templates"_s);
  const int all = int(templateLines(item(u"templatesList"_s)).size());
  sheet->setProperty("selectedLanguage", u"uk"_s);
  testing_support::spin(100);
  QStringList texts;
  for (auto* t : templateLines(item(u"templatesList"_s))) texts << t->property("fullText").toString();
  EXPECT_LT(texts.size(), all);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.contains(u"Вітаю! Чим можу допомогти?"_s));
  EXPECT_FALSE(texts.contains(u"Hello! How can I help?"_s));
  // A language no template has: an empty list, not the empty state.
  sheet->setProperty("selectedLanguage", u"xx"_s);
  testing_support::spin(100);
  EXPECT_FALSE(item(u"templatesEmpty"_s));
  sheet->setProperty("selectedLanguage", u"uk"_s);
  testing_support::spin(100);
  QQuickItem* first = nullptr;
  for (auto* t : templateLines(item(u"templatesList"_s)))
    if (t->property("fullText").toString() == u"Вітаю! Чим можу допомогти?"_s) first = t;
  ASSERT_TRUE(first);
  QTest::mouseClick(&window, Qt::LeftButton, {}, first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
  ASSERT_TRUE(waitUntil([&] { return item(u"chatView"_s) && item(u"chatView"_s)->property("text").toString() == u"Вітаю! Чим можу допомогти?"_s; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return vm()->isUsingTemplates(); }, 10000));
  // The sheet leaves with its exit transition.
  EXPECT_TRUE(waitUntil([&] { return !item(u"templatesSheet"_s); }, 3000));
}

TEST_F(DialogChatViewTest, ErrorsShowAndTheRouteAnswersCloseTransferAndBack) {
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"error", {{"code", -32603}, {"message", "Internal error"}}}});
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return item(u"dialogError"_s) != nullptr; }, 15000));
  EXPECT_FALSE(item(u"dialogActions"_s));
  shoot(u"error"_s);
  service->clearRules();
  vm()->reload();
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));

  // A refused close: the alert, and the dialog stays.
  service->control("POST", u"messenger/options"_s, {{"closeAnswer", false}});
  click(u"closeDialogButton"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"closeConfirmYes"_s) != nullptr; }));
  shoot(u"close_confirm"_s);
  click(u"closeConfirmYes"_s);
  ASSERT_TRUE(waitUntil([&] { return !service->requests(QString(), u"closeDialog"_s).empty(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  testing_support::spin(100);
  shoot(u"close_refused"_s);

  // A failed send keeps the text in the input.
  service->control("POST", u"messenger/options"_s, {{"closeAnswer", true}, {"sendAnswer", false}});
  item(u"chatView"_s)->setProperty("text", u"Keep me"_s);
  QMetaObject::invokeMethod(item(u"chatSendButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return item(u"chatView"_s) && item(u"chatView"_s)->property("text").toString() == u"Keep me"_s; }, 10000));
  shoot(u"send_failed"_s);

  // Closing answers false.
  click(u"closeDialogButton"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"closeConfirmYes"_s) != nullptr; }));
  click(u"closeConfirmYes"_s);
  ASSERT_TRUE(waitUntil([&] { return results().size() == 1; }, 10000));
  EXPECT_EQ(results()[0], QVariant(false));

  // Back answers nothing; a transfer answers true.
  service->reset();
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  auto* back = page()->findChild<QQuickItem*>(u"backButton"_s);
  ASSERT_TRUE(back);
  QMetaObject::invokeMethod(back, "clicked");
  ASSERT_TRUE(waitUntil([&] { return results().size() == 2; }, 5000));
  EXPECT_EQ(results()[1].toString(), u"none"_s);
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  vm()->transfer(u"lumo-502"_s, QString());
  ASSERT_TRUE(waitUntil([&] { return results().size() == 3; }, 10000));
  EXPECT_EQ(results()[2], QVariant(true));
}

// Call respects the five-calls limit like every control that starts a call.
TEST_F(DialogChatViewTest, CallIsRefusedAtFiveCalls) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  page()->setProperty("activeCalls", 5);
  QVariant ok;
  QMetaObject::invokeMethod(page(), "callClient", Q_RETURN_ARG(QVariant, ok));
  EXPECT_FALSE(ok.toBool());
  ASSERT_TRUE(waitUntil([&] {
    for (auto* t : window.contentItem()->findChildren<QQuickItem*>())
      if (t->isVisible() && t->property("text").toString() == u"You have reached maximum active calls"_s) return true;
    for (auto* t : window.findChildren<QQuickItem*>())
      if (t->isVisible() && t->property("text").toString() == u"You have reached maximum active calls"_s) return true;
    return false;
  }, 5000));
  EXPECT_EQ(host->findChild<QQuickItem*>(u"nav"_s)->property("currentRoute").toString(), u"MessengerDialogChatView"_s);
}

TEST_F(DialogChatViewTest, ChannelsWithoutFilesHaveNoAttachAndAPhoneRequestBarWhenNoPhone) {
  open(dialog(u"d-1004"_s, u"unknownChannel"_s));
  ASSERT_TRUE(waitUntil([&] { return vm() && vm()->page() != u"loading"_s; }, 15000));
  EXPECT_FALSE(item(u"attachButton"_s));
  EXPECT_FALSE(vm()->canAttach());
  if (vm()->page() == u"loaded"_s) {
    ASSERT_TRUE(item(u"requestPhoneBar"_s));
    shoot(u"no_phone"_s);
  }
}

}  // namespace
