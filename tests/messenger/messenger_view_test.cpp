// The messenger tab rendered offscreen over its real state machine and the
// local service; the main window stood in for by a stream and two recorders.
#include <gtest/gtest.h>

#include <functional>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "app/app_config.h"
#include "app/app_internet_connection_checker.h"
#include "bloc/messenger/messenger_view_model.h"
#include "bloc/provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "repositories/repository_list.h"
#include "test_support.h"
#include "ui_checks.h"

using namespace Qt::StringLiterals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// The service, the home and the store are static and outlive a test, while the engine, window,
// stream and recorders are built anew with each fixture object. A test calls show() to create the
// view, pushes events into stream as the server would, and polls the view model or the visible
// items until the effect appears.
class MessengerViewTest : public ::testing::Test {
 protected:
  using json = testing_support::LocalService::json;
  static void SetUpTestSuite() {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a later
    // call has no effect.
    QQuickStyle::setStyle("Material");
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    home = new testing_support::TempHome();
    store = std::make_shared<PreferencesLocalStorage>(home->path() + "/preferences.json");
    run(store->init());
    // The repositories are built over this store, so it is created and initialised first.
    RepositoryList::build(store);
    // Types have to be registered before a component that uses them is compiled, which happens at
    // the first show().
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
    // The store is shared by the suite, so signing in here also undoes a test that left a user
    // without a messenger id.
    signIn(u"lumo-501"_s);
    i18n::Translations::instance().attach(&engine);
  }
  void TearDown() override {
    // The view goes while the engine, the window and the stream still exist: the view model was
    // handed a pointer to stream and callbacks that capture this fixture.
    delete view;
    view = nullptr;
    testing_support::spin(20);
  }
  static void signIn(std::optional<QString> lumoId) {
    User u;
    u.id = 1001;
    u.userId = 501;
    u.staffId = 7001;
    u.lumoId = std::move(lumoId);
    // A temporary provider is enough, because the user is written to the shared store that the
    // repositories were built over.
    UserDataProvider(store).setUser(u);
  }
  // The first call creates the view, shows the window and attaches the view model; later calls
  // just resize, so the state survives a change of width.
  void show(int width) {
    window.resize(width, 640);
    if (!view) {
      QQmlComponent c(&engine);
      // The source is given inline, so the component is ready for create() at once; the URL serves
      // as its base address and names it in error messages.
      c.setData("import QtQuick\nimport Voxline.Messenger\nMessengerView {}", QUrl("qrc:/messenger_view_test.qml"));
      view = qobject_cast<QQuickItem*>(c.create());
      ASSERT_TRUE(view) << c.errorString().toStdString();
      // An item made by a component has no visual parent, and without one it would not be drawn in
      // the window.
      view->setParentItem(window.contentItem());
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      // The link takes the place of the main window: events come in through stream, and the two
      // callbacks record the open dialog's id and the reported counts for the tests to read.
      vm()->attach(MessengerCoreLink{&stream, [this](const QString& id) { openId = id; }, [this](int c, quint64) { counts << c; }});
    }
    // The item is not anchored to the window, so its size has to be set by hand after each resize.
    view->setSize(window.size());
  }
  MessengerViewModel* vm() const { return qobject_cast<MessengerViewModel*>(view->property("model").value<QObject*>()); }
  QQuickItem* item(const QString& name) { return testing_support::findVisible(window, name); }
  void click(const QString& name) {
    auto* i = item(name);
    ASSERT_TRUE(i) << "no visible " << name.toStdString();
    // mouseClick expects window coordinates, so the item's centre is mapped to the scene; a 100 by
    // 40 item is clicked at its own point (50, 20).
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  }
  // A Telegram dialog taken by the manager, pushed by the server, and its row once shown.
  QQuickItem* takenRow(const QString& id, const QString& name, const QString& lastMessage) {
    MessengerDialog d;
    d.id = id;
    d.fio = name;
    d.integrationName = u"telegram"_s;
    d.lastMessage = lastMessage;
    // The event carries the number of dialogs still waiting, here 0, and the manager's whole list,
    // which replaces the one shown.
    stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(0, QList<MessengerDialog>{d}));
    // A row that does not appear in time gives null, so callers assert the result before using it.
    if (!waitUntil([&] { return item(u"dialogRow_"_s + id) != nullptr; })) return nullptr;
    testing_support::spin(100);
    return item(u"dialogRow_"_s + id);
  }
  void shoot(const QString& name) {
    // The view is left 600 wide afterwards, and whatever a test does next happens at that width.
    for (int w : {320, 400, 600}) {
      show(w);
      testing_support::spin(50);
      // An expectation rather than an assertion, so a clipped text at 320 still lets the other
      // widths be checked and the screenshots be saved.
      EXPECT_TRUE(testing_support::clippedTexts(window).isEmpty())
          << name.toStdString() << w << ": " << testing_support::clippedTexts(window).join("; ").toStdString();
      testing_support::saveScreenshot(window, u"messenger_"_s + name + u"_"_s + QString::number(w));
    }
  }

  static inline testing_support::LocalService* service = nullptr;
  static inline testing_support::TempHome* home = nullptr;
  static inline std::shared_ptr<PreferencesLocalStorage> store;
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* view = nullptr;
  vx::Broadcast<std::shared_ptr<const CoreEvent>> stream;
  QString openId;
  QList<int> counts;
};

TEST_F(MessengerViewTest, ShowsOpenDialogsAndTakesOne) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  ASSERT_GT(vm()->dialogs()->count(), 0);
  ASSERT_TRUE(item(u"messengerWaitingCount"_s));
  // The label is compared with the view model's own number, so the test does not depend on how
  // many dialogs the service starts with.
  EXPECT_EQ(item(u"messengerWaitingCount"_s)->property("text").toString(),
            u"New requests: "_s + QString::number(vm()->dialogsWithoutManager()));
  shoot(u"full"_s);

  if (vm()->dialogsWithoutManager() > 0) {
    click(u"messengerTakeDialog"_s);
    ASSERT_TRUE(waitUntil([&] { return !service->requests(QString(), u"assignFreeDialogToManager"_s).empty(); }, 10000));
  }
  // A dialog arriving without a manager changes the count without a reload.
  stream.add(std::make_shared<NewDialogNotificationWSSCoreEvent>(9));
  // The label is looked up again on every poll and checked for null, since it may not be visible
  // at that moment.
  ASSERT_TRUE(waitUntil([&] {
    auto* t = item(u"messengerWaitingCount"_s);
    return t && t->property("text").toString() == u"New requests: 9"_s;
  }));
  // Long names and an empty list.
  MessengerDialog longOne;
  longOne.id = u"long"_s;
  longOne.fio = u"Maximiliana Alexandrovna Konstantinopolskaya-Wittgenstein"_s;
  longOne.integrationName = u"telegram"_s;
  // The sentence has 59 characters with its trailing space, so three copies make 177.
  longOne.lastMessage = QString(u"A very long last message that will need two lines and more "_s).repeated(3);
  longOne.direction = MessengerDialogChatMessageDirection::fromManager;
  stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(0, QList<MessengerDialog>{longOne}));
  // One row, however many were loaded before, shows that the event's list replaces the old one.
  ASSERT_TRUE(waitUntil([&] { return vm()->dialogs()->count() == 1; }));
  // With 0 dialogs waiting the button stays visible but is disabled.
  EXPECT_FALSE(item(u"messengerTakeDialog"_s)->property("isEnabled").toBool());
  shoot(u"long_names"_s);
  stream.add(std::make_shared<DialogClosedNotificationWSSCoreEvent>(0, QList<MessengerDialog>{}));
  ASSERT_TRUE(waitUntil([&] { return item(u"messengerEmpty"_s) != nullptr; }));
  shoot(u"empty"_s);
}

TEST_F(MessengerViewTest, UserWithoutMessengerAccountSeesTheConnectPage) {
  // Has to come before show(), which creates the view model; SetUp has already signed in a user
  // with an id.
  signIn(std::nullopt);
  show(400);
  ASSERT_TRUE(waitUntil([&] { return item(u"messengerNoLumoId"_s) != nullptr; }, 10000));
  ASSERT_TRUE(item(u"linkTelegram"_s));
  // The link ends with the user's id, 1001, and not with userId 501 or staffId 7001.
  EXPECT_TRUE(item(u"linkTelegram"_s)->property("url").toString().endsWith(u"1001"_s));
  shoot(u"no_account"_s);
}

// A chat that closed its dialog answers false: the open id is cleared and the list reloads all the same.
TEST_F(MessengerViewTest, AChatClosingItsDialogClearsTheOpenIdAndReloads) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  // False, true and an invalid QVariant have to lead to the same outcome.
  for (const QVariant& result : {QVariant(false), QVariant(true), QVariant()}) {
    vm()->openDialog(u"d-1003"_s);
    ASSERT_TRUE(waitUntil([&] { return openId == u"d-1003"_s; }));
    // Counted just before the chat closes, so the requests of the first load and of earlier passes
    // cannot satisfy the wait below.
    const auto before = service->requests(QString(), u"getOpenedDialogsByManager"_s).size();
    vm()->chatClosed(result);
    ASSERT_TRUE(waitUntil([&] {
      return openId.isEmpty() && service->requests(QString(), u"getOpenedDialogsByManager"_s).size() > before;
    }, 10000)) << result.toString().toStdString();
  }
}

// A name with line breaks keeps its row to one line.
TEST_F(MessengerViewTest, ARowIsOneLineWhateverTheName) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  MessengerDialog broken;
  broken.id = u"broken"_s;
  // The \r\n pair has to become one space, not two, to give the text expected below.
  broken.fio = u"Olha\nKovalenko\r\nfrom\nLviv"_s;
  broken.integrationName = u"telegram"_s;
  broken.lastMessage = u"Hi"_s;
  // The copy differs in id and name alone, so a difference in row height could come from nothing
  // but the name.
  MessengerDialog plain = broken;
  plain.id = u"plain"_s;
  plain.fio = u"Olha Kovalenko"_s;
  stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(0, QList<MessengerDialog>{broken, plain}));
  ASSERT_TRUE(waitUntil([&] { return vm()->dialogs()->count() == 2; }));
  testing_support::spin(100);
  auto* a = item(u"dialogRow_broken"_s);
  auto* b = item(u"dialogRow_plain"_s);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->height(), b->height());
  auto* name = testing_support::findVisible(a, u"dialogName"_s);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->property("lineCount").toInt(), 1);
  // The text is wrapped in U+2068 and U+2069, the marks that open and close a Unicode isolate.
  EXPECT_EQ(name->property("text").toString(), u"\u2068Olha Kovalenko from Lviv\u2069"_s);
  shoot(u"line_breaks"_s);
}

// A right-to-left override in a name or a last message stays inside it: each is isolated.
TEST_F(MessengerViewTest, ARowIsolatesTheNameAndTheLastMessage) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  // The name closes its override with U+202C, but the last message leaves its own open; there the
  // end of the isolate is what stops it.
  QQuickItem* row = takenRow(u"spoof"_s, u"\u202EBIDI-RLO gnp.exe\u202C"_s, u"real invoice\u202Etxt.desktop"_s);
  ASSERT_TRUE(row);
  auto* name = testing_support::findVisible(row, u"dialogName"_s);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->property("text").toString(), u"\u2068\u202EBIDI-RLO gnp.exe\u202C\u2069"_s);
  QStringList shown;
  // A std::function lets the lambda call itself for the children. An item without a text property
  // adds an empty string, which does no harm to the search.
  const std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
    shown << i->property("text").toString();
    for (QQuickItem* child : i->childItems()) collect(child);
  };
  collect(row);
  EXPECT_TRUE(shown.contains(u"\u2068real invoice\u202Etxt.desktop\u2069"_s)) << shown.join(u" | "_s).toStdString();
  shoot(u"isolated_texts"_s);
}

// A row's emoji look as in the chat and the picker: in colour, the letters around them in the text font.
TEST_F(MessengerViewTest, ARowDrawsEmojiInColour) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  QQuickItem* row = takenRow(u"smiley"_s, u"Anna \U0001F33B"_s, u"Thanks \U0001F600 \u263A \U0001F44D"_s);
  ASSERT_TRUE(row);
  for (const QString& name : {u"dialogName"_s, u"lastMessage"_s}) {
    QQuickItem* text = testing_support::findVisible(row, name);
    ASSERT_TRUE(text) << name.toStdString();
    const QFont font = text->property("font").value<QFont>();
    // Both labels' fonts are tried with all four emoji, whichever the label itself shows;
    // comparing with an empty string makes a failure print the problems found.
    EXPECT_EQ(testing_support::emojiDrawingProblems(font, {u"\U0001F33B"_s, u"\U0001F600"_s, u"\u263A"_s, u"\U0001F44D"_s})
                  .toStdString(),
              "")
        << name.toStdString();
  }
  shoot(u"emoji_in_colour"_s);
}

// A megabyte as a dialog's last message: the tab's row carries only its beginning (cut
// between characters the user sees), and shows it as it would the whole text.
TEST_F(MessengerViewTest, ALongLastMessageReachesTheRowAsItsBeginning) {
  show(400);
  ASSERT_TRUE(waitUntil([&] { return vm()->page() == u"loaded"_s; }, 10000));
  const QString head = u"Beginning of a long one & <b>not bold</b> "_s;
  // The head has 42 units, so 357 fillers bring the text to 399 and around400 starts at index 399.
  const QString filler = QString(400 - head.size() - 1, u'x');
  struct Case {
    const char* what;
    QString around400;  // what stands from unit 399 on
    QString shownEnd;   // how the row's beginning ends
  };
  // A cut at 400 keeps the y at index 399, giving "xy". The emoji fills indexes 399 and 400, so it
  // is dropped whole and the text ends in "x". The flag starts at index 400, after the y, and is
  // left out whole.
  const std::vector<Case> cases{{"words", u"yz and more words"_s, u"xy"_s},
                                {"an emoji across the cut", u"😀 and more"_s, u"x"_s},
                                {"a flag across the cut", u"y🇺🇦 more"_s, u"xy"_s}};
  for (const Case& c : cases) {
    MessengerDialog mega;
    mega.id = u"mega"_s;
    mega.fio = u"Olha Kovalenko"_s;
    mega.integrationName = u"telegram"_s;
    mega.lastMessage = head + filler + c.around400;
    while (mega.lastMessage.size() < 1000000) mega.lastMessage += u" word https://shop.example.com/item?id=1&ref=chat"_s;
    stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(0, QList<MessengerDialog>{mega}));
    ASSERT_TRUE(waitUntil([&] {
      // indexOf is negative until the row exists, so it is tested before the row is read.
      const int row = vm()->dialogs()->indexOf(u"mega"_s);
      return row >= 0 && vm()->dialogs()->get(row).value(u"lastMessage"_s).toString().startsWith(head);
    }, 10000)) << c.what;
    const QString value = vm()->dialogs()->get(vm()->dialogs()->indexOf(u"mega"_s)).value(u"lastMessage"_s).toString();
    EXPECT_LE(value.size(), 400) << c.what;
    // The value has to be an exact prefix: no ellipsis or other mark may be added in the model.
    EXPECT_TRUE(mega.lastMessage.startsWith(value)) << c.what;
    EXPECT_TRUE(value.endsWith(c.shownEnd)) << c.what << ": " << qPrintable(value.right(4));
    // The row shows the beginning as written (the customer's markup as text).
    testing_support::spin(50);
    QQuickItem* row = item(u"dialogRow_mega"_s);
    ASSERT_TRUE(row) << c.what;
    QStringList shown;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
      shown << i->property("text").toString();
      for (QQuickItem* child : i->childItems()) collect(child);
    };
    collect(row);
    // The item's text holds the markup characters as entities, which is why the escaped form is
    // searched for; contains() allows for whatever surrounds it.
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString& t) {
      return t.contains(u"Beginning of a long one &amp; &lt;b&gt;not bold&lt;/b&gt;"_s);
    })) << c.what << ": " << shown.join(u" | "_s).left(300).toStdString();
    // All cases share the id and the head, so a row left over would satisfy the next case's wait
    // before its own message arrived.
    stream.add(std::make_shared<DialogClosedNotificationWSSCoreEvent>(0, QList<MessengerDialog>{}));
    ASSERT_TRUE(waitUntil([&] { return vm()->dialogs()->count() == 0; })) << c.what;
  }
  stream.add(std::make_shared<DialogTakenNotificationWSSCoreEvent>(
      0, QList<MessengerDialog>{[&] {
        MessengerDialog d;
        d.id = u"mega"_s;
        d.fio = u"Olha Kovalenko"_s;
        d.integrationName = u"telegram"_s;
        // A million letters without a space leave no place to break at a word, which puts the
        // clipping check in shoot() to a harder test than the cases above.
        d.lastMessage = head + QString(1000000, u'y');
        return d;
      }()}));
  ASSERT_TRUE(waitUntil([&] { return item(u"dialogRow_mega"_s) != nullptr; }));
  shoot(u"long_last_message"_s);
}

}  // namespace
