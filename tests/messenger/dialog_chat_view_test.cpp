// The dialog chat screen, pushed by its route over the real state machine
// and the local service, rendered under Xvfb: loading, a long conversation,
// sending, the templates sheet, the errors, and the route's result; the
// header's menu and strip in each case, the attach sheet, drops onto the chat
// and the media popup, and the popup's preview and send.
#include <gtest/gtest.h>

#include <functional>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "bloc/contact_book/contact_book_bloc.h"
#include "app/app_config.h"
#include "app/file_picker_look.h"
#include "bloc/media_settings/media_settings_bloc.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "qml_warnings.h"
#include "repositories/repository_list.h"
#include "test_support.h"
#include "ui/app_links.h"
#include "zori_chat/qml/chat_tools.h"
#include "ui_checks.h"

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
    Navigator { id: nav; objectName: "nav"; anchors.fill: parent; transitionMs: 0; routes: ({ "StandInPage": "qrc:/Voxline/Ui/ComingSoonPage.qml" }) }
    QtObject { id: ctx; property var navigator: nav; property var coreBloc: null; property var voipBloc: null }
    function open(d) {
        if (nav.depth === 0) nav.push("StandInPage")
        return nav.push("MessengerDialogChatView", { "dialog": d, "messengerBloc": null, "context": ctx },
                        (r) => { host.results.push(r === undefined ? "none" : r); host.answers++ })
    }
    function page() { return nav.currentItem }
}
)";

// The signed-in account's CRM flags.
struct Crm {
  bool exists = false;
  bool enabled = false;
  bool disableRequest = false;
};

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
    // The page under the chat is the media settings page.
    MediaSettingsBloc::registerFactory();
    ContactBookBloc::registerFactory();
    AppLinks::setDryRun(true);
    i18n::registerQmlTypes();
    bloc::registerQmlTypes();
    i18n::Translations::instance().init("en", "en");
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    // The demo conversations' GIF addresses point at a host that does not resolve here;
    // its lookup may be reported late, in any later case.
    testing_support::QmlWarnings::expect(QRegularExpression(u"Host media.example.com not found"_s));
    // The demo dialog's stored pictures are stand-in bytes, not pictures.
    testing_support::QmlWarnings::expect(QRegularExpression(u"Error decoding: file://.*/media/d-1001/.*Unsupported image format"_s));
    service->reset();
    signIn(u"lumo-501"_s);
    i18n::Translations::instance().attach(&engine);
    FilePickerLook::install(&engine);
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
  static void signIn(const QString& lumoId, Crm crm = {}) {
    User u;
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.lumoId = lumoId;
    u.crmIntegrationExists = crm.exists;
    u.crmIntegrationEnabled = crm.enabled;
    u.disableRequestContactsDataToCRM = crm.disableRequest;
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
    testing_support::spin(250);  // the popups follow the window's size
  }
  // The media item of that file name in the shown messages, with its row and its index there.
  std::optional<ChatMedia> mediaNamed(const QString& fileName, int& row, int& index) {
    for (int r = 0; r < vm()->messages()->count(); ++r) {
      const ChatMessage* m = vm()->messages()->messageAt(r);
      if (!m || !m->medias) continue;
      for (int i = 0; i < m->medias->size(); ++i)
        if ((*m->medias)[i].fileName == fileName) {
          row = r;
          index = i;
          return (*m->medias)[i];
        }
    }
    return std::nullopt;
  }
  QVariantList results() const { return host->property("results").toList(); }
  static json sent(const QString& method) { return service->requests(QString(), method); }
  // The shown entries of the actions menu, in menu order.
  QStringList menuEntries() {
    QStringList out;
    for (const char* n : {"actionCall", "actionEditContact", "actionCreateContact", "actionAddToExisting", "actionInsight",
                          "actionSendToCrm", "actionTransfer"})
      if (item(QString::fromLatin1(n))) out << QString::fromLatin1(n);
    return out;
  }
  void openMenu() {
    click(u"dialogActions"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"actionTransfer"_s) != nullptr; }, 5000));
    testing_support::spin(250);
  }
  void closeMenu() {
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !item(u"actionTransfer"_s); }, 5000));
  }
  // A drag from the desktop over the item, dropped there or taken away again.
  void drag(QQuickItem* target, QMimeData* mime, bool drop = true) {
    ASSERT_TRUE(target);
    testing_support::dragOver(window, target, mime, drop);
  }
  void dropFiles(QQuickItem* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    drag(target, &mime);
  }
  bool shownText(const QString& text) {
    for (auto* t : window.contentItem()->findChildren<QQuickItem*>())
      if (t->isVisible() && t->property("text").toString() == text) return true;
    for (auto* t : window.findChildren<QQuickItem*>())
      if (t->isVisible() && t->property("text").toString() == text) return true;
    return false;
  }
  static QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }
  static QByteArray png(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
  }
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

// "Send" in the dialog-transfer modal closes the modal and the transfer sheet,
// also when the service then refuses the transfer (the chat says so and stays).
TEST_F(DialogChatViewTest, ARefusedTransferStillClosesTheModalAndTheSheet) {
  // The staff of the transfer sheet come from the project's staff list, with the account's key.
  User u = *UserDataProvider(store).getUser();
  u.kongAuthKey = u"local-kong-1001"_s;
  UserDataProvider(store).setUser(u);
  service->control("POST", u"messenger/options"_s, {{"transferAnswer", false}});
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  openMenu();
  click(u"actionTransfer"_s);
  QQuickItem* button = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    auto* row = item(u"employeeRow_102"_s);
    button = row ? testing_support::findVisible(row, u"tileTransferDialogButton"_s) : nullptr;
    return button != nullptr;
  }, 30000));
  QMetaObject::invokeMethod(button, "clicked");
  ASSERT_TRUE(waitUntil([&] { return item(u"transferModalField"_s) != nullptr; }, 5000));
  item(u"transferModalField"_s)->setProperty("text", u"Over to you"_s);
  click(u"transferModalSend"_s);
  ASSERT_TRUE(waitUntil([&] { return !item(u"transferModalField"_s) && !item(u"transferDialogSheet"_s); }, 5000))
      << "the modal and the sheet close";
  ASSERT_TRUE(waitUntil([&] { return !sent(u"transferDialog"_s).empty(); }, 10000));
  testing_support::spin(500);
  EXPECT_EQ(page()->objectName(), u"MessengerDialogChatView"_s) << "the refused transfer keeps the chat";
  EXPECT_TRUE(service->control("GET", u"messenger/state"_s)["transfers"].empty());
}

// Call respects the five-calls limit like every control that starts a call.
TEST_F(DialogChatViewTest, ChannelsWithoutFilesHaveNoAttachAndAPhoneRequestBarWhenNoPhone) {
  open(dialog(u"d-1004"_s, u"unknownChannel"_s));
  ASSERT_TRUE(waitUntil([&] { return vm() && vm()->page() != u"loading"_s; }, 15000));
  ASSERT_EQ(vm()->page(), u"loaded"_s) << "the dialog of an unknown channel loads like any other";
  EXPECT_FALSE(item(u"attachButton"_s));
  EXPECT_FALSE(vm()->canAttach());
  ASSERT_TRUE(item(u"requestPhoneBar"_s));
  shoot(u"no_phone"_s);
}

// The menu and the strip of the header, decided from the dialog and the
// user's CRM flags; every case of the rules, including "Send client data to
// CRM", which sends the page's phone and so is offered only with one.
TEST(DialogHeaderRules, MenuAndStripInEachCase) {
  using VM = MessengerDialogChatViewModel;
  struct Case {
    const char* name;
    VM::HeaderFacts facts;
    QList<int> actions;
    QString strip;
  };
  const auto with = [](auto change) {
    VM::HeaderFacts f;
    f.channelName = u"telegram"_s;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"phone, mini-CRM client, no CRM", with([](auto& f) { f.hasPhone = true; f.miniCrmClient = true; f.fio = u"Maria"_s; }),
       {4, 3, 0, 6}, QString()},
      {"phone, no mini-CRM client, no CRM", with([](auto& f) { f.hasPhone = true; }), {4, 1, 2, 0, 6}, QString()},
      {"phone, CRM enabled and existing", with([](auto& f) { f.hasPhone = true; f.crmIntegrationEnabled = f.crmIntegrationExists = true; }),
       {4, 0, 5, 6}, u"sendToCrm"_s},
      {"phone, CRM existing only (mini-CRM client ignored)",
       with([](auto& f) { f.hasPhone = true; f.crmIntegrationExists = true; f.miniCrmClient = true; }), {4, 0, 6}, QString()},
      {"phone, CRM, requests to the CRM disabled",
       with([](auto& f) { f.hasPhone = true; f.crmIntegrationEnabled = f.crmIntegrationExists = f.disableRequestContactsDataToCRM = true; }),
       {4, 0, 6}, QString()},
      {"phone, CRM, CRM links", with([](auto& f) { f.hasPhone = true; f.crmIntegrationEnabled = f.crmIntegrationExists = f.crmLinks = true; }),
       {4, 0, 5, 6}, u"crmLinks"_s},
      {"telegram without phone, CRM", with([](auto& f) { f.crmIntegrationEnabled = f.crmIntegrationExists = true; }), {0, 6},
       u"requestPhone"_s},
      {"nameless web chat without phone, CRM",
       with([](auto& f) { f.channelName = u"chat"_s; f.crmIntegrationEnabled = f.crmIntegrationExists = true; }), {0, 6}, QString()},
      {"nameless web chat with phone, CRM",
       with([](auto& f) { f.channelName = u"chat"_s; f.hasPhone = true; f.crmIntegrationEnabled = f.crmIntegrationExists = true; }),
       {4, 0, 6}, u"sendToCrm"_s},
      {"named web chat with phone, CRM",
       with([](auto& f) { f.channelName = u"chat"_s; f.fio = u"Olha"_s; f.hasPhone = true; f.crmIntegrationEnabled = f.crmIntegrationExists = true; }),
       {4, 0, 5, 6}, u"sendToCrm"_s},
      {"asks for an introduction", with([](auto& f) { f.needIntroduce = true; }), {0, 6}, u"requestContacts"_s},
      {"asked successfully: the phone request next", with([](auto& f) { f.needIntroduce = true; f.contactRequestSent = true; }),
       {0, 6}, u"requestPhone"_s},
      {"introduction asked but a name known", with([](auto& f) { f.needIntroduce = true; f.fio = u"Ivan"_s; }), {0, 6},
       u"requestPhone"_s},
      {"CRM links replace the requests", with([](auto& f) { f.needIntroduce = true; f.crmLinks = true; }), {0, 6}, u"crmLinks"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VM::headerActions(c.facts), c.actions);
    EXPECT_EQ(VM::headerStrip(c.facts), c.strip);
  }
}

TEST_F(DialogChatViewTest, HeaderWithAPhoneInAProjectWithoutCrmOffersTheContactActions) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  testing_support::spin(500);  // the mini-CRM lookup by the phone
  EXPECT_EQ(item(u"dialogTitle"_s)->property("text").toString(), vm()->clientName());
  ASSERT_TRUE(item(u"dialogPhone"_s));
  EXPECT_FALSE(item(u"dialogPhone"_s)->property("text").toString().isEmpty());
  EXPECT_EQ(vm()->strip(), QString());
  EXPECT_FALSE(item(u"dialogStrip"_s));
  openMenu();
  const QStringList expected = vm()->miniCrmClientId() != 0
      ? QStringList{u"actionCall"_s, u"actionEditContact"_s, u"actionInsight"_s, u"actionTransfer"_s}
      : QStringList{u"actionCall"_s, u"actionCreateContact"_s, u"actionAddToExisting"_s, u"actionInsight"_s, u"actionTransfer"_s};
  EXPECT_EQ(menuEntries(), expected);
  shoot(u"header_phone_menu"_s);
  closeMenu();
  shoot(u"header_phone"_s);
}

TEST_F(DialogChatViewTest, HeaderWithCrmLinksOpensThemOnlyThroughTheSafeOpener) {
  signIn(u"lumo-501"_s, {.exists = true, .enabled = true});
  // The CRM's answer for the dialog's phone, with a script address among its links.
  service->addRule({{"path", "/rpc/platform"}, {"rpcMethod", "getCallerDataFromCRM"},
                    {"result", {{"id", 5001}, {"firstName", "Maria"}, {"lastName", "Kovalenko"}, {"integrationIsActive", true},
                                {"crmDataIsPresent", true}, {"lead", "javascript:alert(1)"},
                                {"deal", "https://crm.demo.local/deals/9001"}, {"contact", "file:///etc/passwd"}}}});
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return vm()->strip() == u"crmLinks"_s; }, 10000));
  testing_support::spin(200);
  ASSERT_TRUE(item(u"crmLink_lead"_s));
  ASSERT_TRUE(item(u"crmLink_deal"_s));
  ASSERT_TRUE(item(u"crmLink_vantix"_s));
  shoot(u"header_crm_links"_s);
  openMenu();
  EXPECT_EQ(menuEntries(), (QStringList{u"actionCall"_s, u"actionInsight"_s, u"actionSendToCrm"_s, u"actionTransfer"_s}));
  shoot(u"header_crm_menu"_s);
  closeMenu();

  auto* links = engine.singletonInstance<AppLinks*>(qmlTypeId("Voxline.Ui", 1, 0, "AppLinks"));
  ASSERT_TRUE(links);
  QSignalSpy opened(links, &AppLinks::opened);
  click(u"crmLink_lead"_s);
  click(u"crmLink_deal"_s);
  click(u"crmLink_contact"_s);
  ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }, 3000));
  EXPECT_EQ(opened.at(0).at(1).toBool(), false) << "a script address is not opened";
  EXPECT_EQ(opened.at(1).at(0).toString(), u"https://crm.demo.local/deals/9001"_s);
  EXPECT_EQ(opened.at(1).at(1).toBool(), true);
  EXPECT_EQ(opened.at(2).at(1).toBool(), false) << "a local file address is not opened";
  // The visitor-insight link opens its page with the dialog's visitor and phone.
  click(u"crmLink_vantix"_s);
  ASSERT_TRUE(waitUntil([&] { return host->findChild<QQuickItem*>(u"nav"_s)->property("currentRoute").toString() == u"InsideInfoView"_s; }, 5000));
}

TEST_F(DialogChatViewTest, HeaderSendsTheClientsPhoneToTheCrmAndWithoutAPhoneOffersToAskForOne) {
  signIn(u"lumo-501"_s, {.exists = true, .enabled = true});
  service->addRule({{"path", "/rpc/platform"}, {"rpcMethod", "getCallerDataFromCRM"},
                    {"result", {{"integrationIsActive", true}, {"crmDataIsPresent", false}}}});
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return item(u"sendToCrmBar"_s) != nullptr; }, 10000));
  shoot(u"header_send_to_crm"_s);
  click(u"sendToCrmBar"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"fillUpMessengerData"_s).empty(); }, 10000));
  EXPECT_NE(sent(u"fillUpMessengerData"_s).back().dump().find("380501112233"), std::string::npos)
      << sent(u"fillUpMessengerData"_s).back().dump();

  // No phone on a Telegram dialog: the phone request, and no CRM item in the menu.
  open(dialog(u"d-1004"_s, u"telegram"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  ASSERT_EQ(vm()->phone(), QString());
  ASSERT_TRUE(waitUntil([&] { return item(u"requestPhoneBar"_s) != nullptr; }, 5000));
  openMenu();
  EXPECT_EQ(menuEntries(), (QStringList{u"actionInsight"_s, u"actionTransfer"_s}));
  closeMenu();
  shoot(u"header_request_phone"_s);
  click(u"requestPhoneBar"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"phoneOption_Ukrainian"_s) != nullptr; }, 5000));
  testing_support::spin(250);
  shoot(u"header_request_phone_menu"_s);
  click(u"phoneOption_Ukrainian"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"requestPhoneNumber"_s).empty(); }, 10000));

  // A web chat that asks for an introduction: the contact request, hidden once it has gone out.
  open(dialog(u"d-1002"_s, u"chat"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return item(u"requestContactsBar"_s) != nullptr; }, 5000));
  shoot(u"header_request_contacts"_s);
  click(u"requestContactsBar"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"requestNeedIntroduce"_s).empty(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return !item(u"requestContactsBar"_s); }, 10000));
  EXPECT_EQ(vm()->strip(), QString());

  // A nameless web chat without a phone: nothing under the header.
  open(dialog(u"d-1004"_s, u"chat"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  testing_support::spin(300);
  EXPECT_EQ(vm()->strip(), QString());
  EXPECT_FALSE(item(u"requestPhoneBar"_s));
  EXPECT_FALSE(item(u"sendToCrmBar"_s));
}

// The file picker lists every allowed file, whatever the case of its name; others stay hidden.
TEST_F(DialogChatViewTest, ThePickerListsFilesWhoseExtensionIsUpperCase) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  QTemporaryDir folder;
  for (const char* name : {"IMG_0001.JPG", "SCAN.PDF", "photo.jpg", "Notes.Txt", "tool.EXE"}) {
    QFile f(folder.path() + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  click(u"attachButton"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"attachFiles"_s) != nullptr; }, 5000));
  click(u"attachFiles"_s);
  QObject* picker = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (picker = page()->findChild<QObject*>(u"filePicker"_s)) != nullptr; }, 5000));
  // Qt's own dialog (where the desktop has none) lists a folder through its name filter's globs,
  // matched by case: the same listing, taken from the picker the user opened.
  const QStringList filters = picker->property("nameFilters").toStringList();
  ASSERT_EQ(filters.size(), 1);
  QDir listing(folder.path());
  listing.setNameFilters(filters[0].split(u' ', Qt::SkipEmptyParts));
  listing.setFilter(QDir::Files | QDir::CaseSensitive);
  listing.setSorting(QDir::Name | QDir::IgnoreCase);
  EXPECT_EQ(listing.entryList(), (QStringList{u"IMG_0001.JPG"_s, u"Notes.Txt"_s, u"photo.jpg"_s, u"SCAN.PDF"_s}));
  QMetaObject::invokeMethod(picker, "reject");
  testing_support::spin(200);
}

// Qt's own dialog (no desktop portal) in our view: within the window at every
// width, its title whole, the filter usable, each row's size and date apart,
// and its texts and dates in the interface language.
TEST_F(DialogChatViewTest, ThePickerFitsTheWindowAndSpeaksTheLanguage) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  QTemporaryDir folder;
  for (const char* name : {"IMG_0001.JPG", "report.pdf", "Notes.txt", "tool.EXE"}) {
    QFile f(folder.path() + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir(u"scans"_s));
  auto& translations = i18n::Translations::instance();
  for (const QString& language : {u"uk"_s, u"bg"_s, u"en"_s}) {
    translations.setLanguage(language);
    click(u"attachButton"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"attachFiles"_s) != nullptr; }, 5000));
    click(u"attachFiles"_s);
    QObject* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = page()->findChild<QObject*>(u"filePicker"_s)) != nullptr; }, 5000));
    picker->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
    const auto listed = [&] {
      for (int row = 0; row < 4; ++row) {
        auto* r = item(u"filePickerRow"_s + QString::number(row));
        auto* name = r ? testing_support::findVisible(r, u"filePickerRowName"_s) : nullptr;
        if (name && name->property("text").toString() == u"report.pdf") return true;
      }
      return false;
    };
    ASSERT_TRUE(waitUntil(listed, 5000)) << language.toStdString();
    const QString today = QLocale(language).toString(QFileInfo(folder.path() + u"/report.pdf"_s).lastModified(), QLocale::ShortFormat);
    for (int w : {320, 400, 600}) {
      const std::string at = language.toStdString() + " at " + std::to_string(w);
      window.resize(w, 700);
      host->setSize(window.size());
      testing_support::spin(300);
      // The chat's rows behind the dialog are clipped by their list, and a long path by the crumbs' row.
      // The chat's placeholder behind it may end in "…" (bg at 320), as its field allows.
      QStringList clipped = testing_support::clippedTexts(window);
      QStringList scrolledOut;
      for (const QString& t : clipped)
        if (t.endsWith(u"clipped by QQuickListView filePickerCrumbs"_s)) scrolledOut << t.section(u": "_s, 0, 0) + u": "_s;
      clipped.removeIf([&](const QString& t) {
        return t.endsWith(u"clipped by QQuickListView messageListView"_s) || t.startsWith(u"writeMessageLabel "_s) ||
               std::any_of(scrolledOut.begin(), scrolledOut.end(), [&](const QString& s) { return t.startsWith(s); });
      });
      EXPECT_TRUE(clipped.isEmpty()) << at << ": " << clipped.join(u"; "_s).toStdString();
      const QStringList untranslated = testing_support::untranslatedTexts(window);
      EXPECT_TRUE(untranslated.isEmpty()) << at << ": " << untranslated.join(u"; "_s).toStdString();
      auto* title = item(u"filePickerTitle"_s);
      auto* filter = item(u"filePickerFilter"_s);
      ASSERT_TRUE(title && filter) << at;
      EXPECT_FALSE(title->property("truncated").toBool()) << at;
      for (QQuickItem* part : {title, filter}) {
        const QRectF r = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
        EXPECT_GE(r.left(), 0) << at;
        EXPECT_LE(r.right(), w) << at;
      }
      EXPECT_GE(filter->width(), 120) << at;
      // "jpg, jpeg, …", not the case-blind globs the filter is made of.
      EXPECT_TRUE(filter->property("displayText").toString().startsWith(u"jpg, jpeg"_s)) << at;
      // A file's size and date on their own line under its name, in the language's way.
      bool seenFile = false;
      qreal above = 0;  // the bottom of the row above
      for (int row = 0; row < 4; ++row) {
        auto* r = item(u"filePickerRow"_s + QString::number(row));
        ASSERT_TRUE(r) << at;
        const QRectF box = r->mapRectToScene(QRectF(0, 0, r->width(), r->height()));
        EXPECT_GE(box.height(), 40) << at;
        if (row > 0) EXPECT_GE(box.top(), above - 0.5) << at << " row " << row;
        above = box.bottom();
        auto* name = testing_support::findVisible(r, u"filePickerRowName"_s);
        auto* details = testing_support::findVisible(r, u"filePickerRowDetails"_s);
        ASSERT_TRUE(name && details) << at;
        EXPECT_GE(details->mapToScene(QPointF(0, 0)).y(), name->mapToScene(QPointF(0, name->height())).y() - 0.5) << at;
        if (name->property("text").toString() == u"report.pdf") {
          seenFile = true;
          EXPECT_EQ(details->property("text").toString(), u"2.00 "_s + i18n::tr("KB") + u" · "_s + today) << at;
        }
      }
      EXPECT_TRUE(seenFile) << at;
      EXPECT_FALSE(item(u"filePickerRow4"_s)) << at << ": a file the filter leaves out is listed";
      testing_support::saveScreenshot(window, u"dialog_chat_picker_"_s + language + u"_"_s + QString::number(w));
    }
    window.resize(400, 700);
    host->setSize(window.size());
    QMetaObject::invokeMethod(picker, "reject");
    // Each choice makes a new picker; the closed one goes away.
    ASSERT_TRUE(waitUntil([&] { return !item(u"filePickerTitle"_s) && !page()->findChild<QObject*>(u"filePicker"_s); }, 5000));
  }
  translations.setLanguage(u"en"_s);
}

TEST_F(DialogChatViewTest, AttachSheetOffersFilesAndTemplates) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  click(u"attachButton"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"attachTemplates"_s) != nullptr; }, 5000));
  ASSERT_TRUE(item(u"attachFiles"_s));
  shoot(u"attach_sheet"_s);
  click(u"attachTemplates"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"templatesSheet"_s) != nullptr; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return item(u"templatesList"_s) != nullptr; }, 10000));
}

// Files dropped from the desktop: several at once (one of them gone by then),
// one picture, a picture that exists only in memory, a text, and a type the
// channel refuses; then the popup's preview, removal and send.
TEST_F(DialogChatViewTest, DropsOntoTheChatAndThePopupPreviewAndSend) {
  QTemporaryDir dir;
  // Names as a desktop has them: blanks, "#" and "%" stay the file's own.
  const QString picture = writeFile(dir.path() + u"/a%20folder/holiday #1.png"_s, png(320, 200, QColor("#3F8FD2")));
  const QString second = writeFile(dir.path() + u"/second.png"_s, png(200, 320, QColor("#E0A526")));
  const QString pdf = writeFile(dir.path() + u"/report.pdf"_s, QByteArray("%PDF-1.4 demo\n"));
  const QString gone = writeFile(dir.path() + u"/gone.txt"_s, QByteArray("soon gone"));
  QFile::remove(gone);

  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  auto* region = item(u"dialogDropRegion"_s);
  ASSERT_TRUE(region);

  // A text dragged over shows the invitation; dropping it adds nothing.
  {
    QMimeData text;
    text.setText(u"just words"_s);
    QDragEnterEvent enter(region->mapToScene(QPointF(region->width() / 2, region->height() / 2)).toPoint(), Qt::CopyAction, &text,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    testing_support::spin(100);
    EXPECT_TRUE(item(u"dropOverlay"_s));
    shoot(u"drop_overlay"_s);
    drag(region, &text);
    EXPECT_FALSE(item(u"dropOverlay"_s));
    testing_support::spin(200);
    EXPECT_EQ(vm()->selectedFilesCount(), 0);
    EXPECT_FALSE(item(u"mediaPopup"_s));
  }

  // Three files, one deleted meanwhile: one popup with the other two, as a list.
  dropFiles(region, {picture, gone, pdf});
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewList"_s) != nullptr; }, 5000));
  EXPECT_EQ(vm()->selectedFileNames(), (QStringList{u"holiday #1.png"_s, u"report.pdf"_s}));
  EXPECT_EQ(item(u"mediaPopupCount"_s)->property("text").toString(), u"2/10"_s);
  ASSERT_TRUE(item(u"mediaRemove_1"_s));
  shoot(u"popup_list"_s);
  // The limits of the channel, for ten seconds.
  click(u"mediaLimitsLearnMore"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaLimitsTitle"_s) != nullptr; }, 3000));
  EXPECT_EQ(item(u"mediaLimitsTitle"_s)->property("text").toString(), u"Telegram file limits:"_s);
  // Images and other files; Telegram has no limit of its own for videos.
  EXPECT_TRUE(item(u"mediaLimit_1"_s));
  EXPECT_FALSE(item(u"mediaLimit_2"_s));
  shoot(u"popup_limits"_s);
  QTest::keyClick(&window, Qt::Key_Escape);
  testing_support::spin(200);
  // Removing the document leaves one picture, shown alone and without a remove button.
  if (!item(u"mediaPopup"_s)) {
    QMetaObject::invokeMethod(page(), "openMediaPopup");
    ASSERT_TRUE(waitUntil([&] { return item(u"mediaPopup"_s) != nullptr; }, 3000));
  }
  click(u"mediaRemove_1"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewSingle"_s) != nullptr; }, 5000));
  EXPECT_FALSE(item(u"mediaRemove_0"_s));
  // A second picture dropped onto the popup: both side by side, each removable.
  dropFiles(item(u"mediaPopupDropRegion"_s), {second});
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewPair"_s) != nullptr; }, 5000));
  EXPECT_TRUE(item(u"mediaRemove_0"_s));
  EXPECT_TRUE(item(u"mediaRemove_1"_s));
  shoot(u"popup_pair"_s);
  click(u"mediaRemove_1"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewSingle"_s) != nullptr; }, 5000));
  shoot(u"popup_single"_s);
  EXPECT_EQ(vm()->selectedFiles().value(0).toMap().value("name").toString(), u"holiday #1.png"_s);

  // Send: the picture's bytes reach the media storage intact.
  service->clearRequests();
  click(u"mediaPopupSend"_s);
  ASSERT_TRUE(waitUntil([&] { return !item(u"mediaPopup"_s); }, 5000));
  QFile f(picture);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string sha = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
  ASSERT_TRUE(waitUntil([&] {
    for (const json& e : service->control("GET", u"media/log"_s))
      if (e.value("kind", "") == "upload" && e.value("sha256", "") == sha) return true;
    return false;
  }, 20000)) << service->control("GET", u"media/log"_s).dump();
  EXPECT_EQ(vm()->selectedFilesCount(), 0);

  // A picture dragged out of a web page: its bytes only, named by the time of the drop.
  {
    QMimeData image;
    image.setData(u"image/png"_s, png(64, 64, QColor("#59B75C")));
    drag(item(u"dialogDropRegion"_s), &image);
    ASSERT_TRUE(waitUntil([&] { return vm()->selectedFilesCount() == 1; }, 5000));
    const QString name = vm()->selectedFileNames().value(0);
    EXPECT_TRUE(QRegularExpression(u"^dropped_image_\\d{13}_0\\.png$"_s).match(name).hasMatch()) << name.toStdString();
    ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewSingle"_s) != nullptr; }, 5000));
    click(u"mediaPopupClose"_s);
    ASSERT_TRUE(waitUntil([&] { return !item(u"mediaPopup"_s) && vm()->selectedFilesCount() == 0; }, 5000));
  }
}

// A language switch while the media popup is open remakes the rows of its
// (closed) limits note; resizing the window afterwards must not reach the
// rows the switch threw away, and the note then reads in the new language.
TEST_F(DialogChatViewTest, ALanguageSwitchWithThePopupOpenSurvivesAResize) {
  QTemporaryDir dir;
  const QString picture = writeFile(dir.path() + u"/one.png"_s, png(320, 200, QColor("#3F8FD2")));
  const QString pdf = writeFile(dir.path() + u"/report.pdf"_s, QByteArray("%PDF-1.4 demo\n"));
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  dropFiles(item(u"dialogDropRegion"_s), {picture, pdf});
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaPreviewList"_s) != nullptr; }, 5000));

  auto& translations = i18n::Translations::instance();
  const QString before = translations.language().isEmpty() ? u"en"_s : translations.language();
  // Back to the first language whatever fails below: the other cases read English.
  const auto restore = qScopeGuard([&] { translations.setLanguage(before); });
  for (const QString& language : {u"uk"_s, before, u"uk"_s}) {
    ASSERT_TRUE(translations.setLanguage(language));
    // The thrown-away rows are deleted by the event loop, before the resize.
    testing_support::spin(100);
    for (int w : {320, 600, 400}) {
      window.resize(w, 700);
      host->setSize(window.size());
      ASSERT_TRUE(waitUntil([&] {
        auto* popup = item(u"mediaPopup"_s);
        return popup && qAbs(popup->width() - qMin(w - 24.0, 440.0)) < 1;
      }, 3000)) << language.toStdString() << " " << w;
    }
  }
  EXPECT_EQ(vm()->selectedFilesCount(), 2);
  click(u"mediaLimitsLearnMore"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"mediaLimit_1"_s) != nullptr; }, 3000));
  EXPECT_EQ(item(u"mediaLimitsTitle"_s)->property("text").toString(), u"Обмеження файлів Telegram:"_s);
  EXPECT_FALSE(item(u"mediaLimit_2"_s));
  // The files' sizes are written with the limits' units (bytes here), in the new language.
  QStringList sizes;
  std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
    if (i->objectName() == u"mediaFileSize"_s && i->isVisible()) sizes << i->property("text").toString();
    for (QQuickItem* c : i->childItems()) collect(c);
  };
  collect(window.contentItem());
  EXPECT_TRUE(sizes.contains(u"14 Б"_s)) << sizes.join(u", "_s).toStdString();
  QStringList limits;
  for (QQuickItem* t : item(u"mediaLimit_0"_s)->childItems()) limits << t->property("text").toString();
  EXPECT_EQ(limits.last(), u"5 МБ"_s);
}

// A dropped file is checked against the dialog channel's own extensions, as a
// picked one is: a Messenger dialog takes no archives, which other channels do.
TEST_F(DialogChatViewTest, ADroppedFileIsCheckedAgainstTheChannelsOwnExtensions) {
  QTemporaryDir dir;
  const QString zip = writeFile(dir.path() + u"/archive.zip"_s, QByteArray("PK\x03\x04 demo", 10));
  const QString exe = writeFile(dir.path() + u"/setup.exe"_s, QByteArray("MZ demo"));
  ASSERT_FALSE(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::messenger).contains(u"zip"_s));
  ASSERT_TRUE(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::telegram).contains(u"zip"_s));

  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  dropFiles(item(u"dialogDropRegion"_s), {zip});
  ASSERT_TRUE(waitUntil([&] { return shownText(u"Unsupported file format"_s); }, 5000));
  testing_support::spin(300);
  EXPECT_EQ(vm()->selectedFilesCount(), 0);
  EXPECT_FALSE(item(u"mediaPopup"_s));
  shoot(u"drop_refused"_s);

  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  dropFiles(item(u"dialogDropRegion"_s), {exe, zip});
  ASSERT_TRUE(waitUntil([&] { return vm()->selectedFilesCount() == 1; }, 5000));
  EXPECT_EQ(vm()->selectedFileNames(), QStringList{u"archive.zip"_s});
}

// A tap on a media item: a document is downloaded first, then opened through
// the chat panel's one opener as a local file address; a file gone from the
// cache is reported by its name and the dialog reloads.
TEST_F(DialogChatViewTest, TappingAMediaItemDownloadsThenOpensAndReportsAFileGoneFromTheCache) {
  ChatTools::setDryRun(true);
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  const auto locate = [&](int& row, int& index) { return mediaNamed(u"contract v2.pdf"_s, row, index); };
  int row = -1, index = -1;
  ASSERT_TRUE(waitUntil([&] { auto m = locate(row, index); return m && m->needDownload.value_or(false); }, 10000));
  vm()->tapMedia(row, index);
  std::optional<ChatMedia> done;
  ASSERT_TRUE(waitUntil([&] { done = locate(row, index); return done && !done->needDownload.value_or(true) && done->url; }, 20000));
  const QUrl asUrl(*done->url);
  const QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : *done->url;
  ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();

  auto* tools = engine.singletonInstance<ChatTools*>(qmlTypeId("Voxline.ZoriChat", 1, 0, "ChatTools"));
  ASSERT_TRUE(tools);
  QSignalSpy opened(tools, &ChatTools::opened);
  vm()->tapMedia(row, index);
  ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 3000));
  EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl::fromLocalFile(path));
  EXPECT_TRUE(opened.at(0).at(1).toBool());

  // Gone from the cache: the alert with its name, and a reload of the page.
  const size_t loads = sent(u"getClientHistoryMessages"_s).size();
  ASSERT_TRUE(QFile::remove(path));
  vm()->tapMedia(row, index);
  EXPECT_TRUE(waitUntil([&] { return shownText(u"Failed to open file contract v2.pdf"_s); }, 5000));
  EXPECT_TRUE(waitUntil([&] { return sent(u"getClientHistoryMessages"_s).size() > loads; }, 10000));
  ChatTools::setDryRun(false);
}

// The storage no longer has the file: the tile says so and still offers the download, which asks again.
TEST_F(DialogChatViewTest, ADownloadAnsweredNotFoundSaysTheFileIsNoLongerAvailable) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  const auto locate = [&](int& row, int& index) { return mediaNamed(u"contract v2.pdf"_s, row, index); };
  int row = -1, index = -1;
  ASSERT_TRUE(waitUntil([&] { auto m = locate(row, index); return m && m->needDownload.value_or(false); }, 10000));
  service->addRule({{"path", "/storage/file/*"}, {"status", 404}});
  const QString gone = u"File is no longer available"_s;
  vm()->tapMedia(row, index);
  std::optional<ChatMedia> shown;
  ASSERT_TRUE(waitUntil([&] { shown = locate(row, index); return shown && shown->statusText == gone; }, 15000))
      << (shown && shown->statusText ? shown->statusText->toStdString() : std::string("none"));
  EXPECT_TRUE(shown->needDownload.value_or(false));
  EXPECT_FALSE(shown->error.has_value());
  // On screen, the tile's status line says it.
  QQuickItem* listView = item(u"messageListView"_s);
  ASSERT_TRUE(listView);
  QMetaObject::invokeMethod(listView, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* Center */));
  const auto statusShown = [&] {
    std::function<bool(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (!i->isVisible()) return false;
      if (i->objectName() == u"fileStatus"_s && i->property("text").toString() == gone) return true;
      for (QQuickItem* c : i->childItems())
        if (walk(c)) return true;
      return false;
    };
    return walk(window.contentItem());
  };
  EXPECT_TRUE(waitUntil(statusShown, 5000));
  shoot(u"download_not_found"_s);
  // A tap asks the storage again; the answer is the same.
  const auto fetches = [] {
    size_t n = 0;
    for (const auto& r : service->requests())
      if (r.value("path", std::string()).rfind("/storage/file/", 0) == 0) ++n;
    return n;
  };
  const size_t asked = fetches();
  vm()->tapMedia(row, index);
  EXPECT_TRUE(waitUntil([&] { return fetches() > asked; }, 10000));
  testing_support::spin(300);
  shown = locate(row, index);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->statusText, std::optional<QString>(gone));
}

// Only this desktop's file addresses become files, by the URL type's own conversion.
TEST(DialogDrops, OnlyLocalFileAddressesBecomeFilesWithTheirExactPaths) {
  QTemporaryDir dir;
  const QString path = dir.path() + u"/a%20b/report #2 100%.pdf"_s;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("pdf");
  f.close();
  const QVariantList urls{QUrl::fromLocalFile(path), QUrl(u"https://example.com"_s + path), QVariant(path),
                          QUrl(u"file://remote-host/share/x.pdf"_s)};
  const QList<PlatformFile> files = MessengerDialogChatViewModel::droppedFiles(urls, {}, {});
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].path, std::optional<QString>(QFileInfo(path).absoluteFilePath()));
  EXPECT_EQ(files[0].name, u"report #2 100%.pdf"_s);
  EXPECT_EQ(files[0].size, 3);
  // Image data of an unknown format is no file.
  EXPECT_TRUE(MessengerDialogChatViewModel::droppedFiles({}, QByteArray("BM.."), u"bmp"_s).isEmpty());
}


// The service names its languages ({"uk": "Українська"}): the menu shows the names, a pick
// filters the texts by the code.
TEST_F(DialogChatViewTest, TemplatesWithNamedLanguagesShowTheNamesAndFilterByTheCodes) {
  open(dialog(u"d-1004"_s, u"facebookMessenger"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  const json templates = {
      {"templates", json::array({{{"id", "t1"}, {"name", "Greeting"},
                                  {"texts", json::array({{{"language", "uk"}, {"text", "Вітаю!"}, {"default", true}},
                                                         {{"language", "en"}, {"text", "Hello!"}, {"default", false}}})}}})},
      {"languagesList", {{"uk", "Українська"}, {"en", "English"}}}};
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getProjectTemplates"}, {"result", templates}, {"times", 1}});
  QVariant sheetV;
  QMetaObject::invokeMethod(page(), "openTemplates", Q_RETURN_ARG(QVariant, sheetV));
  auto* sheet = sheetV.value<QObject*>();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitUntil([&] { return item(u"templatesList"_s) != nullptr; }, 10000));
  click(u"templatesLanguage"_s);
  ASSERT_TRUE(waitUntil([&] { return item(u"language_uk"_s) != nullptr; }, 5000));
  EXPECT_EQ(item(u"language_uk"_s)->property("text").toString(), u"Українська"_s);
  EXPECT_EQ(item(u"language_en"_s)->property("text").toString(), u"English"_s);
  testing_support::spin(250);
  testing_support::saveScreenshot(window, u"dialog_chat_templates_named_languages_400"_s);
  click(u"language_uk"_s);
  ASSERT_TRUE(waitUntil([&] { return sheet->property("selectedLanguage").toString() == u"uk"_s; }, 5000));
  testing_support::spin(100);
  QStringList texts;
  for (auto* t : templateLines(item(u"templatesList"_s))) texts << t->property("fullText").toString();
  EXPECT_EQ(texts, QStringList{u"Вітаю!"_s});
}

// A send that fails after the manager typed on: the failed text comes back above the new draft.
TEST_F(DialogChatViewTest, AFailedSendAfterMoreTypingKeepsBothTexts) {
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  service->control("POST", u"messenger/options"_s, {{"sendAnswer", false}});
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 1500}, {"times", 1}});
  auto* chatView = item(u"chatView"_s);
  ASSERT_TRUE(chatView);
  chatView->setProperty("text", u"The first answer"_s);
  QMetaObject::invokeMethod(item(u"chatSendButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return !sent(u"sendMessage"_s).empty(); }, 10000));
  EXPECT_EQ(chatView->property("text").toString(), QString());
  chatView->setProperty("text", u"and a second thought"_s);
  ASSERT_TRUE(waitUntil([&] {
    auto* v = item(u"chatView"_s);
    return v && v->property("text").toString() == u"The first answer\nand a second thought"_s;
  }, 10000)) << item(u"chatView"_s)->property("text").toString().toStdString();
  shoot(u"unsent_above_draft"_s);
}

// The manager answers at widths of 400 and 600: with three lines typed into the
// input (which grows, then shrinks back when the text goes), with a link (laid
// out again as linked text after the list followed it), with both, and after
// the emoji panel was opened and closed; sent with the button, echoed by the
// service. Each new bubble, its time line included, is whole inside the list
// and stays so.
TEST_F(DialogChatViewTest, AfterASendTheNewestBubbleIsWholeOnScreen) {
  struct Case {
    QString text;
    int width;
    bool emojiFirst;
  };
  const QString threeLines = u"Good afternoon! Let me check\nthe parcel for you,\nit will take a minute."_s;
  const Case cases[] = {
      {threeLines, 400, false},
      {u"see https://example.com/a?x=1&y=2 ok"_s, 400, false},
      {u"Details: https://shop.example.com/order?id=5&x=2 thanks"_s, 600, false},
      {u"Your order:\nhttps://shop.example.com/order?id=5&x=2\nwill be sent today."_s, 400, false},
      {u"I have it here:\nthe parcel is on its way,\nit comes tomorrow."_s, 400, true},
      {u"One more thing:\nthe courier calls first,\nplease keep the phone near."_s, 600, true},
  };
  open(dialog(u"d-1001"_s, u"telegram"_s, u"Maria Kovalenko"_s, u"+380501112233"_s));
  ASSERT_TRUE(waitUntil([&] { return loadedWithMessages(); }, 15000));
  QQuickItem* listView = item(u"messageListView"_s);
  ASSERT_TRUE(listView);
  ASSERT_TRUE(waitUntil([&] { return !listView->property("moving").toBool(); }, 5000));
  testing_support::spin(300);
  // The newest row: the one at the list's bottom.
  auto newest = [&]() -> QQuickItem* {
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    return row;
  };
  size_t sentBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.width) + (c.emojiFirst ? ", after the emoji panel" : ""));
    window.resize(c.width, 700);
    host->setSize(window.size());
    testing_support::spin(300);
    if (c.emojiFirst) {
      click(u"emojiToggle"_s);
      testing_support::spin(400);
      click(u"emojiToggle"_s);
      testing_support::spin(400);
    }
    QQuickItem* field = item(u"inputField"_s);
    ASSERT_TRUE(field);
    field->forceActiveFocus();
    const QStringList lines = c.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(&window, Qt::Key_Return, Qt::ShiftModifier);
      for (const QChar ch : lines[i]) QTest::keyClick(&window, ch.toLatin1());
    }
    ASSERT_EQ(field->property("text").toString(), c.text);
    testing_support::spin(200);
    click(u"chatSendButton"_s);
    auto newestIsTheAnswer = [&] {
      QQuickItem* row = newest();
      QQuickItem* piece = row ? testing_support::findVisible(row, u"messagePiece"_s) : nullptr;
      return piece && piece->property("text").toString() == c.text;
    };
    ASSERT_TRUE(waitUntil(newestIsTheAnswer, 10000));
    auto whole = [&] {
      QQuickItem* row = newest();
      QQuickItem* time = row ? testing_support::findVisible(row, u"messageTime"_s) : nullptr;
      QQuickItem* bubble = row ? testing_support::findVisible(row, u"bubble"_s) : nullptr;
      if (!time || !bubble) return false;
      const qreal bottom = time->mapToItem(listView, QPointF(0, time->height())).y();
      const qreal top = bubble->mapToItem(listView, QPointF(0, 0)).y();
      return top >= 0 && bottom <= listView->height() + 0.5;
    };
    auto where = [&] {
      QQuickItem* row = newest();
      QQuickItem* time = row ? testing_support::findVisible(row, u"messageTime"_s) : nullptr;
      return time ? u"time line bottom at %1 of a list %2 high"_s.arg(time->mapToItem(listView, QPointF(0, time->height())).y())
                        .arg(listView->height()).toStdString()
                  : std::string("no time line");
    };
    EXPECT_TRUE(waitUntil(whole, 5000)) << where();
    // Sent, echoed, and the page settled: still whole.
    ASSERT_TRUE(waitUntil([&] { return sent(u"sendMessage"_s).size() > sentBefore; }, 10000));
    sentBefore = sent(u"sendMessage"_s).size();
    testing_support::spin(1500);
    ASSERT_TRUE(newestIsTheAnswer());
    EXPECT_TRUE(whole()) << where();
  }
  shoot(u"after_send"_s);
}

}  // namespace
