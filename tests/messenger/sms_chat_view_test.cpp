// The SMS chat screen over its real state machine and the local service,
// pushed by its route on a navigator as the main window pushes it; the main
// window's stream is filled by the relay from the real chat channel.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/app_config.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/provider.h"
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_view_model.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/contact_book_repository.h"
#include "repositories/mini_crm_repository.h"
#include "repositories/repository_list.h"
#include "sms_chat_relay.h"
#include "test_support.h"
#include "ui/helpers.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"
#include "zori_chat/qml/chat_message_model.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

class SmsChatViewTest : public ::testing::Test {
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
    ContactBookBloc::registerFactory();
    i18n::Translations::instance().init("en", "en");
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    service->reset();
    User u;
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.extensionNumber = u"101"_s;
    u.kongAuthKey = u"local-kong-1001"_s;
    u.apiToken = u"local-minicrm-token"_s;
    u.lumoId = u"lumo-501"_s;
    UserDataProvider(store).setUser(u);
    RepositoryList::instance().contactBookRepository().dispose();
    i18n::Translations::instance().attach(&engine);
    shown = std::make_unique<QSignalSpy>(&SnackBarHub::instance(), &SnackBarHub::shown);
    window.resize(400, 680);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Voxline.Ui\n"
              "Item { property alias nav: n; property QtObject ctx: QtObject { property var navigator: n;"
              " property var voipBloc: null; property var coreBloc: null }\n"
              " Navigator { id: n; anchors.fill: parent; transitionMs: 0; routes: ({ \"StandInPage\": \"qrc:/Voxline/Ui/ComingSoonPage.qml\" }) } }",
              QUrl("qrc:/sms_chat_test.qml"));
    root = qobject_cast<QQuickItem*>(c.create());
    ASSERT_TRUE(root) << c.errorString().toStdString();
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    nav = root->property("nav").value<QQuickItem*>();
    // The page the chat is pushed over (the main window's, here a stand-in page of the test's own).
    push("StandInPage", {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    relay.reset();
    delete root;
    root = nullptr;
    spin(50);
  }

  bool push(const QString& route, const QVariantMap& args) {
    bool ok = false;
    QMetaObject::invokeMethod(nav, "push", Q_RETURN_ARG(bool, ok), Q_ARG(QString, route), Q_ARG(QVariantMap, args),
                              Q_ARG(QJSValue, QJSValue()));
    return ok;
  }
  int depth() const { return nav->property("depth").toInt(); }
  QQuickItem* page() const { return nav->property("currentItem").value<QQuickItem*>(); }
  // The chat for `phone`, as the dial pad, a row or the tab opens it.
  SMSMessengerDialogChatViewModel* open(const QString& phone) {
    const QVariantMap args{{"phone", phone}, {"clientId", ""}, {"context", root->property("ctx")}};
    EXPECT_TRUE(push(u"SMSMessengerDialogChatView"_s, args));
    EXPECT_EQ(page()->objectName(), u"SMSMessengerDialogChatView"_s);
    auto* vm = qobject_cast<SMSMessengerDialogChatViewModel*>(page()->property("model").value<QObject*>());
    EXPECT_TRUE(vm);
    if (!vm) return nullptr;
    vm->attach(&stream);
    if (vm->chatBloc()) vm->chatBloc()->setEchoWaitMs(1500);
    return vm;
  }
  void startRelay() {
    auto& r = RepositoryList::instance();
    relay = std::make_unique<SmsChatRelay>(r.eventsRepository(), r.messengerAPIRepository(), stream);
    ASSERT_TRUE(relay->start(*service));
  }
  QQuickItem* findAnywhere(const QString& name) {
    QQuickItem* top = window.contentItem();
    while (top->parentItem()) top = top->parentItem();
    return testing_support::findVisible(top, name);
  }
  QQuickItem* findIn(const QString& outer, const QString& name) {
    QQuickItem* o = findAnywhere(outer);
    return o ? testing_support::findVisible(o, name) : nullptr;
  }
  void clickItem(QQuickItem* i) {
    ASSERT_TRUE(i);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  void click(const QString& name) {
    auto* i = findAnywhere(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    clickItem(i);
  }
  QQuickItem* chatView() { return page()->property("chat").value<QQuickItem*>(); }
  void type(const QString& text) { chatView()->setProperty("text", text); }
  QString typed() { return chatView()->property("text").toString(); }
  void shoot(const QString& name) {
    spin(300);  // popups finish their entry
    for (int w : {320, 400, 600}) {
      window.resize(w, 680);
      root->setSize(window.size());
      spin(80);
      QStringList clipped;
      // Rows at the edges of a scrolled list, and a long input, are cut by their own list or field.
      // A popup lays itself out again a few frames after the resize (later on a busy machine).
      waitUntil([&] {
        clipped.clear();
        for (const QString& line : testing_support::clippedTexts(window))
          if (!line.contains(u"clipped by QQuickListView"_s) && !line.contains(u"clipped by QQuickFlickable"_s)) clipped << line;
        return clipped.isEmpty();
      }, 2000);
      EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << w << ": " << clipped.join(u"; "_s).toStdString();
      testing_support::saveScreenshot(window, u"sms_chat_"_s + name + u"_"_s + QString::number(w));
    }
    window.resize(400, 680);
    root->setSize(window.size());
    spin(30);
  }
  QStringList alerts() const {
    QStringList out;
    for (const auto& args : *shown)
      if (args.at(0).toString() == u"alert"_s) out << args.at(1).toString();
    return out;
  }
  static json sent(const QString& method) { return service->requests(QString(), method); }

  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* root = nullptr;
  QQuickItem* nav = nullptr;
  std::unique_ptr<QSignalSpy> shown;
  SmsChatRelay::Stream stream;
  std::unique_ptr<SmsChatRelay> relay;
};

// A number without a dialog: the first SMS from the chosen sender starts one; the input
// is emptied once the service took it; the six-part lock holds.
TEST_F(SmsChatViewTest, ANewNumberStartsADialogFromTheChosenSender) {
  auto* vm = open(u"+380 50 123 45 99"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 15000));
  EXPECT_FALSE(vm->hasDialog());
  EXPECT_FALSE(findAnywhere(u"smsCloseDialogButton"_s));
  click(u"smsActionsButton"_s);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsActionInsight"_s) != nullptr; }));
  EXPECT_FALSE(findAnywhere(u"smsActionInsight"_s)->isEnabled());
  EXPECT_FALSE(findAnywhere(u"smsActionTransfer"_s)->isEnabled());
  EXPECT_TRUE(findAnywhere(u"smsActionCreate"_s));
  EXPECT_TRUE(findAnywhere(u"smsActionAddToExisting"_s));
  EXPECT_FALSE(findAnywhere(u"smsActionEdit"_s));
  shoot(u"new_menu"_s);
  QTest::keyClick(&window, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"smsActionCall"_s); }));
  shoot(u"new"_s);

  // Two senders: the chooser asks.
  type(u"Hello, this is Zavotel"_s);
  click(u"chatSendButton"_s);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsSender_1"_s) != nullptr; }));
  EXPECT_EQ(typed(), u"Hello, this is Zavotel"_s) << "the text stays until the service took it";
  EXPECT_TRUE(sent(u"initiateNewSmsDialogByManager"_s).empty());
  shoot(u"sender_chooser"_s);
  click(u"smsSender_1"_s);
  ASSERT_TRUE(waitUntil([&] { return vm->hasDialog() && vm->page() == u"loaded"_s; }, 15000));
  EXPECT_TRUE(typed().isEmpty());
  EXPECT_EQ(sent(u"initiateNewSmsDialogByManager"_s).at(0)["params"]["from"], "+380441234567");
  EXPECT_EQ(sent(u"initiateNewSmsDialogByManager"_s).at(0)["params"]["to"], "380501234599");
  EXPECT_EQ(vm->messages()->count(), 1);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsCloseDialogButton"_s) != nullptr; }));

  // Past six SMS the send is locked.
  type(QString(u"x"_s).repeated(160 * 6 + 10));
  spin(50);
  EXPECT_FALSE(findAnywhere(u"chatSendButton"_s)->isEnabled());
  shoot(u"six_sms"_s);
  type(QString());
  shoot(u"ongoing_new"_s);
}

TEST_F(SmsChatViewTest, AProjectWithoutSmsShowsWhyAndAnErrorOffersTheReload) {
  service->control("POST", u"messenger/sms"_s, {{"integrations", json::array()}});
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsDisabled"_s) != nullptr; }, 15000));
  EXPECT_FALSE(findAnywhere(u"smsActionsButton"_s));
  shoot(u"disabled"_s);

  service->reset();
  service->addRule({{"path", "/rpc/messenger"}, {"rpcMethod", "getActiveIntegrations"}, {"status", 503}});
  vm->reload();
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsError"_s) != nullptr; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1; }));
  shoot(u"error"_s);
  service->clearRules();
  click(u"reloadButton"_s);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  EXPECT_EQ(alerts().size(), 1) << "one alert per error";
}

// An ongoing dialog: older messages page in near the top, an answer arrives as an event,
// a refused send keeps the text and the dialog, and an open dialog takes a message without a
// chooser whatever its sender.
TEST_F(SmsChatViewTest, AnOngoingDialogPagesAnswersAndKeepsTheTextOnARefusal) {
  for (int i = 0; i < 20; ++i)
    service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "380671234567"}, {"text", "note " + std::to_string(i)}});
  startRelay();
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  ASSERT_EQ(vm->messages()->count(), 25);
  ASSERT_TRUE(vm->canLoadOlder());
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsCloseDialogButton"_s) != nullptr; }));
  shoot(u"ongoing"_s);

  // Near the oldest end, not exactly at it: the oldest row at the top, the list 10 pixels short of its end.
  QQuickItem* list = findAnywhere(u"messageListView"_s);
  ASSERT_TRUE(list);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  list->setProperty("contentY", list->property("contentY").toReal() + 10);
  EXPECT_FALSE(list->property("atYBeginning").toBool());
  ASSERT_TRUE(waitUntil([&] { return vm->messages()->count() == 32; }, 15000));
  EXPECT_FALSE(vm->canLoadOlder());
  EXPECT_EQ(sent(u"getClientHistoryMessages"_s).size(), 2u);

  // d-1003 writes from ZavotelDemo, one of the user's senders: the message goes straight in.
  type(u"We will call you back"_s);
  click(u"chatSendButton"_s);
  ASSERT_TRUE(waitUntil([&] { return typed().isEmpty(); }, 10000));
  ASSERT_TRUE(waitUntil([&] {
    const auto& m = vm->messages()->messages();
    return vm->page() == u"loaded"_s && !m.isEmpty() && m.first().text == u"We will call you back"_s;
  }, 15000));
  service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "+380671234567"}, {"text", "Thank you!"}});
  ASSERT_TRUE(waitUntil([&] {
    const auto& m = vm->messages()->messages();
    return !m.isEmpty() && m.first().text == u"Thank you!"_s;
  }, 15000));

  // Refused: an alert, the text kept, the same dialog on screen.
  service->control("POST", u"messenger/options"_s, {{"sendAnswer", false}});
  shown->clear();
  type(u"Is anyone there?"_s);
  click(u"chatSendButton"_s);
  ASSERT_TRUE(waitUntil([&] { return alerts().contains(u"Failed to send message"_s); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 10000));
  EXPECT_EQ(vm->dialogId(), u"d-1003"_s);
  EXPECT_EQ(typed(), u"Is anyone there?"_s);
  shoot(u"send_refused"_s);

  // The dialog's sender is no longer the user's: no chooser (a pick would not change where the
  // message goes), the message goes into d-1003 as it is.
  service->control("POST", u"messenger/options"_s, {{"sendAnswer", true}});
  service->control("POST", u"messenger/sms"_s,
                   {{"numbers", {{"lumo-501", json::array({{{"n_alias", "+380441234567"}, {"integration", "telnyx"}}})}}}});
  vm->reload();
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->numbers().size() == 1; }, 15000));
  // The alert may still lie over the input: the send button is pressed through its signal.
  QMetaObject::invokeMethod(findAnywhere(u"chatSendButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return typed().isEmpty(); }, 10000));
  EXPECT_FALSE(findAnywhere(u"smsSender_0"_s));
  EXPECT_TRUE(sent(u"initiateNewSmsDialogByManager"_s).empty()) << "no second dialog with the number";
  EXPECT_EQ(sent(u"sendMessage"_s).back()["params"]["dialogId"], "d-1003");

  // Blanks alone: refused, and the manager is told why.
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 15000));
  const auto sends = sent(u"sendMessage"_s).size();
  shown->clear();
  type(u"   "_s);
  QMetaObject::invokeMethod(findAnywhere(u"chatSendButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return alerts().contains(u"A message of blanks only is not sent"_s); }, 5000));
  EXPECT_EQ(sent(u"sendMessage"_s).size(), sends);
  EXPECT_FALSE(findAnywhere(u"smsSender_0"_s));
}

// Lines typed or pasted into the input shorten the list: the newest message stays whole
// above the input, and the scroll-to-bottom button does not come up over it.
TEST_F(SmsChatViewTest, AGrowingInputLeavesTheNewestMessageUncovered) {
  for (int i = 0; i < 20; ++i)
    service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "380671234567"}, {"text", "note " + std::to_string(i)}});
  startRelay();
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  QQuickItem* list = findAnywhere(u"messageListView"_s);
  ASSERT_TRUE(list);
  for (int w : {320, 400, 600}) {
    window.resize(w, 680);
    root->setSize(window.size());
    type(QString());
    spin(300);
    for (const bool paste : {false, true}) {
      QString text;
      for (int line = 1; line <= 11; ++line) {
        text += (line > 1 ? u"\n"_s : QString()) + u"line %1"_s.arg(line);
        if (!paste) {
          type(text);
          spin(40);
        }
      }
      if (paste) {
        type(QString());
        spin(300);
        type(text);
      }
      spin(500);
      const std::string where = (paste ? "pasted at " : "typed at ") + std::to_string(w);
      EXPECT_FALSE(findAnywhere(u"scrollToBottom"_s)) << "the scroll-to-bottom button over the newest message, " << where;
      EXPECT_LT(list->property("originY").toReal() + list->property("contentHeight").toReal() - list->property("contentY").toReal() -
                    list->height(), 1.0) << where;
    }
  }
  type(QString());
  shoot(u"input_grown"_s);
}

// A first page that fits the window cannot be scrolled: older pages follow until the view
// is filled or the history ends.
TEST_F(SmsChatViewTest, AFirstPageThatFitsATallWindowLoadsTheOlderPages) {
  for (int i = 0; i < 30; ++i)
    service->control("POST", u"messenger/event"_s, {{"kind", "sms"}, {"from", "380671119999"}, {"text", "n" + std::to_string(i)}});
  startRelay();
  window.resize(600, 2400);
  root->setSize(window.size());
  auto* vm = open(u"380671119999"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  QQuickItem* list = findAnywhere(u"messageListView"_s);
  ASSERT_TRUE(list);
  ASSERT_TRUE(waitUntil([&] { return vm->messages()->count() == 30; }, 15000))
      << vm->messages()->count() << " messages, list " << list->property("contentHeight").toReal() << " of "
      << list->height();
  EXPECT_FALSE(vm->canLoadOlder());
  EXPECT_EQ(sent(u"getClientHistoryMessages"_s).size(), 2u);
  testing_support::spin(300);
  testing_support::saveScreenshot(window, u"sms_chat_tall_600"_s);
  window.resize(400, 680);
  root->setSize(window.size());
}

// Transfer: the book's employees in the sheet, the modal asks for the message; Cancel keeps
// the sheet, Send hands over and the chat pops with true.
TEST_F(SmsChatViewTest, TransferToAnEmployeeWithAnAccompanyingMessage) {
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  click(u"smsActionsButton"_s);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsActionTransfer"_s) != nullptr; }));
  click(u"smsActionTransfer"_s);
  ASSERT_TRUE(waitUntil([&] { return findIn(u"employeeRow_102"_s, u"tileTransferDialogButton"_s) != nullptr; }, 15000));
  EXPECT_FALSE(findIn(u"employeeRow_101"_s, u"tileTransferDialogButton"_s)->isEnabled()) << "not to oneself";
  shoot(u"transfer_sheet"_s);

  QMetaObject::invokeMethod(findIn(u"employeeRow_102"_s, u"tileTransferDialogButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"transferModalField"_s) != nullptr; }));
  EXPECT_FALSE(findAnywhere(u"transferModalSend"_s)->property("isEnabled").toBool());
  EXPECT_TRUE(findAnywhere(u"transferModalText"_s)->property("text").toString().contains(u"Taras"_s));
  shoot(u"transfer_modal"_s);
  findAnywhere(u"transferModalField"_s)->setProperty("text", u"   "_s);
  EXPECT_TRUE(findAnywhere(u"transferModalSend"_s)->property("isEnabled").toBool()) << "blanks count";
  findAnywhere(u"transferModalField"_s)->setProperty("text", QString());
  EXPECT_FALSE(findAnywhere(u"transferModalSend"_s)->property("isEnabled").toBool());
  click(u"transferModalCancel"_s);
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"transferModalField"_s); }));
  EXPECT_TRUE(findIn(u"employeeRow_102"_s, u"tileTransferDialogButton"_s)) << "the sheet stays";

  QMetaObject::invokeMethod(findIn(u"employeeRow_102"_s, u"tileTransferDialogButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"transferModalField"_s) != nullptr; }));
  findAnywhere(u"transferModalField"_s)->setProperty("text", u"Petro needs the invoice\nby Friday"_s);
  shoot(u"transfer_modal_filled"_s);
  click(u"transferModalSend"_s);
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"transferModalField"_s) && !findAnywhere(u"employeeRow_102"_s); }));
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 15000)) << "the chat pops after the transfer";
  const json t = service->control("GET", u"messenger/state"_s)["transfers"];
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["toManagerId"], "lumo-502");
  EXPECT_EQ(t[0]["message"], "Petro needs the invoice\nby Friday");
}

// "Add to existing": the sheet stands aside while the add page shows, and the
// chat reloads once the number is saved to the client, so it names the client.
TEST_F(SmsChatViewTest, AddToExistingLinksTheNumberAndTheChatThenNamesTheClient) {
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 15000));
  ASSERT_FALSE(vm->hasMiniCrmClient()) << "the number is nobody's yet";
  const Client two = run(RepositoryList::instance().miniCrmRepository().getClientById(u"2"_s));
  click(u"smsActionsButton"_s);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsActionAddToExisting"_s) != nullptr; }));
  click(u"smsActionAddToExisting"_s);
  ASSERT_TRUE(waitUntil([&] { return findIn(u"clientRow_2"_s, u"clientAddButton"_s) != nullptr; }, 15000));
  clickItem(findIn(u"clientRow_2"_s, u"clientAddButton"_s));
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"saveContactButton"_s) != nullptr; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"saveContactButton"_s)->isEnabled(); }, 5000));
  // The sheet stands aside (its fade ends) before the page takes input.
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"addContactToExistingSheet"_s); }, 3000));
  click(u"saveContactButton"_s);
  ASSERT_TRUE(waitUntil([&] { return depth() == 2 && page()->objectName() == u"SMSMessengerDialogChatView"_s; }, 15000));
  EXPECT_FALSE(findAnywhere(u"addContactToExistingSheet"_s)) << "the sheet closed with the save";
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasMiniCrmClient(); }, 15000));
  EXPECT_EQ(vm->clientName(), two.fullName);
  EXPECT_EQ(vm->miniCrmClientId().toLongLong(), *two.id);
}

TEST_F(SmsChatViewTest, CloseAsksFirstAndEndsTheScreen) {
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsCloseDialogButton"_s) != nullptr; }));
  QMetaObject::invokeMethod(findAnywhere(u"smsCloseDialogButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsCloseNo"_s) != nullptr; }));
  shoot(u"close_question"_s);
  click(u"smsCloseNo"_s);
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"smsCloseNo"_s); }));
  EXPECT_TRUE(sent(u"closeDialog"_s).empty());
  QMetaObject::invokeMethod(findAnywhere(u"smsCloseDialogButton"_s), "clicked");
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsCloseYes"_s) != nullptr; }));
  click(u"smsCloseYes"_s);
  ASSERT_TRUE(waitUntil([&] { return depth() == 1; }, 15000));
  EXPECT_EQ(service->control("GET", u"messenger/state"_s)["closes"].size(), 1u);
}

// A client row's message button opens the chat of the client's first number; the
// mini-CRM knows the client, so the header names them and the menu offers Edit contact.
TEST_F(SmsChatViewTest, AClientRowOpensTheChatOfItsNumberWithTheClientsName) {
  QQmlComponent c(&engine);
  c.setData("import QtQuick\nimport Voxline.ContactBook\nContactBookView { main: true }", QUrl("qrc:/sms_chat_book.qml"));
  std::unique_ptr<QQuickItem> book(qobject_cast<QQuickItem*>(
      c.createWithInitialProperties({{"callerContext", root->property("ctx")}})));
  ASSERT_TRUE(book) << c.errorString().toStdString();
  // The main window's contacts page, for a moment over the navigator.
  book->setParentItem(root);
  book->setSize(window.size());
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"clientRow_1"_s) != nullptr; }, 15000));
  QMetaObject::invokeMethod(findAnywhere(u"clientRow_1"_s), "message");
  book->setVisible(false);
  ASSERT_EQ(page()->objectName(), u"SMSMessengerDialogChatView"_s);
  EXPECT_EQ(Helpers::clearedPhoneNumber(page()->property("phone").toString()), u"380973759477"_s);
  auto* vm = qobject_cast<SMSMessengerDialogChatViewModel*>(page()->property("model").value<QObject*>());
  ASSERT_TRUE(vm);
  vm->attach(&stream);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 15000));
  EXPECT_TRUE(vm->hasMiniCrmClient());
  EXPECT_FALSE(vm->clientName().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsChatClientName"_s) != nullptr; }));
  click(u"smsActionsButton"_s);
  ASSERT_TRUE(waitUntil([&] { return findAnywhere(u"smsActionEdit"_s) != nullptr; }));
  EXPECT_FALSE(findAnywhere(u"smsActionCreate"_s));
  EXPECT_FALSE(findAnywhere(u"smsActionAddToExisting"_s));
  QTest::keyClick(&window, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !findAnywhere(u"smsActionEdit"_s); }));
  shoot(u"known_client"_s);
}

}  // namespace

namespace {

// The busy cover stops clicks, not the keyboard: what the manager types while a send is pending
// is all the input holds afterwards, and a send that fails comes back above it.
TEST_F(SmsChatViewTest, TextTypedWhileAnSmsIsSentIsAllTheInputHoldsAfterwards) {
  startRelay();
  auto* vm = open(u"380671234567"_s);
  ASSERT_TRUE(vm);
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s && vm->hasDialog(); }, 15000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 1500}, {"times", 1}});
  type(u"Your order is ready"_s);
  click(u"chatSendButton"_s);
  ASSERT_TRUE(waitUntil([&] { return vm->busy(); }, 5000));
  // Keys go on into the field while the cover shows.
  chatView()->forceActiveFocus();
  type(typed() + u"Pick it up"_s);
  ASSERT_TRUE(waitUntil([&] {
    const auto& m = vm->messages()->messages();
    return vm->page() == u"loaded"_s && !m.isEmpty() && m.first().text == u"Your order is ready"_s;
  }, 15000));
  spin(200);
  EXPECT_EQ(typed(), u"Pick it up"_s) << "the sent text is not sent again with the next one";

  service->control("POST", u"messenger/options"_s, {{"sendAnswer", false}});
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 1000}, {"times", 1}});
  type(u"Thanks for waiting"_s);
  click(u"chatSendButton"_s);
  ASSERT_TRUE(waitUntil([&] { return vm->busy(); }, 5000));
  EXPECT_TRUE(typed().isEmpty());
  type(typed() + u"Anything else?"_s);
  ASSERT_TRUE(waitUntil([&] { return alerts().contains(u"Failed to send message"_s); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return vm->page() == u"loaded"_s; }, 10000));
  EXPECT_EQ(typed(), u"Thanks for waiting\nAnything else?"_s);
  shoot(u"typed_while_sending"_s);
}

}  // namespace
