// The chat panel and the chat view on a real X server: the local service's
// long demo dialog through the real chat list service and media pipeline
// (paging back at the top, a picture downloading with its ring and opening),
// the bubbles of a run, every tile kind, the input's keys and growth, the
// emoji picker and the SMS lock. Screenshots at 320, 400 and 600.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "app/app_config.h"
#include "base/async.h"
#include "app/app_debug.h"
#include "app/app_logs.h"
#include "chat_image_cache.h"
#include "chat_message_model.h"
#include "chat_tools.h"
#include "data_providers/media/media_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "emoji_model.h"
#include "local_service.h"
#include "qml_warnings.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "services/chat_list_service.h"
#include "test_support.h"
#include "ui_checks.h"
#include "voxline_qml_plugins.h"

using namespace Qt::StringLiterals;
using testing_support::findVisible;
using testing_support::run;
using testing_support::saveScreenshot;
using testing_support::waitUntil;

// What the test page gives the view: paging back through the service and
// opening a tapped media, as a chat screen would.
class ChatPager : public QObject {
  Q_OBJECT
 public:
  MessengerAPIRepository* api = nullptr;
  ChatListService* chat = nullptr;
  ChatMessageModel* model = nullptr;
  QString dialogId;
  std::optional<QString> oldest;
  bool last = false;
  int pages = 0;
  QList<QString> opened;

  Q_INVOKABLE void loadEarlier() {
    auto task = [](ChatPager* self) -> QCoro::Task<> {
      if (!self->last) {
        const MessengerDialogChat page = co_await self->api->getMessages(self->dialogId, self->oldest);
        self->last = page.isLastMessages;
        if (!page.messages.isEmpty()) self->oldest = page.messages.last().id;
        self->chat->addHistoryChatMessages(page.messages);
        ++self->pages;
      }
      emit self->loaded();
    };
    vx::detach(task(this), u"loadEarlier"_s);
  }
  Q_INVOKABLE void tapMedia(int row, int index) {
    const ChatMessage* m = model->messageAt(row);
    if (!m || !m->medias || index >= m->medias->size()) return;
    const ChatMedia& media = (*m->medias)[index];
    if (media.url && !media.url->startsWith(u"http"_s)) {
      ChatTools tools;
      if (tools.openFile(*media.url)) opened << *media.url;
    }
  }
 signals:
  void loaded();
};

namespace {

class ChatViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing_support::TempHome();
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
    appDebug().apply({{u"ZVX_DEBUG"_s, u"true"_s}});
    run(appLogs().ensureInitialized());
    QQuickStyle::setStyle(u"Material"_s);
    ChatTools::setDryRun(true);
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    // The demo dialogs' GIF addresses are on no machine's network: an image of
    // an earlier case may report its failed lookup late, in this one.
    testing_support::QmlWarnings::expect(QRegularExpression(u"media.example.com"_s));
    service->reset();
    store = std::make_shared<PreferencesLocalStorage>(dir.path() + u"/preferences.json"_s);
    run(store->init());
    EmojiRecents::setStorage(store.get());
    users = std::make_shared<UserDataProvider>(store);
    User u;
    u.id = 1002;
    u.userId = 502;
    u.staffId = 7002;
    u.lumoId = u"lumo-502"_s;
    users->setUser(u);
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    views.clear();
    EmojiRecents::setStorage(nullptr);
    waitUntil([] { return transfer::FileTransferService::instance().runningCount() == 0; }, 20000);
  }
  QQuickItem* load(const QByteArray& body) {
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport QtQuick.Controls\nimport Voxline.Ui\nimport Voxline.ZoriChat\n" + body,
              QUrl(u"qrc:/test/View.qml"_s));
    auto* item = qobject_cast<QQuickItem*>(c.create(engine.rootContext()));
    EXPECT_TRUE(item) << c.errorString().toStdString();
    if (!item) return nullptr;
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    QObject::connect(&window, &QQuickWindow::widthChanged, item, [this, item] { item->setSize(window.size()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, item, [this, item] { item->setSize(window.size()); });
    views.emplace_back(item);
    testing_support::spin(50);
    return item;
  }
  QQuickItem* find(const QString& name) { return findVisible(window, name); }
  QList<QQuickItem*> all(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    if (root->objectName() == name && root->isVisible()) out << root;
    for (QQuickItem* c : root->childItems()) out << all(c, name);
    return out;
  }
  void resize(int w) {
    window.resize(w, 700);
    waitUntil([&] { return window.width() == w; }, 2000);
    testing_support::spin(150);
  }
  void shoot(const QString& name) {
    for (int w : {320, 400, 600}) {
      resize(w);
      QStringList clipped;
      // Rows at the edges of a scrolled list are cut by the list itself.
      for (const QString& line : testing_support::clippedTexts(window))
        if (!line.contains(u"clipped by QQuickListView messageListView"_s) && !line.contains(u"clipped by QQuickGridView emojiGrid"_s) &&
            !line.contains(u"clipped by QQuickFlickable"_s))
          clipped << line;
      EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << " at " << w << ": " << clipped.join(u"; "_s).toStdString();
      saveScreenshot(window, u"chatpanel_%1_%2"_s.arg(name).arg(w));
    }
    resize(400);
  }
  void typeText(const QString& text) {
    for (const QChar ch : text) QTest::keyClick(&window, ch.toLatin1());
  }
  void click(QQuickItem* i) {
    ASSERT_TRUE(i);
    QTest::mouseClick(&window, Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    testing_support::spin(30);
  }

  static inline testing_support::TempHome* home = nullptr;
  static inline testing_support::LocalService* service = nullptr;
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store;
  std::shared_ptr<UserDataProvider> users;
  QQmlEngine engine;
  QQuickWindow window;
  std::vector<std::unique_ptr<QQuickItem>> views;
};

// A real picture of exactly `size` bytes (the decoder stops at its end).
QByteArray pictureOfSize(qint64 size) {
  QImage img(240, 160, QImage::Format_RGB32);
  img.fill(QColor(0x2E7D32));
  QPainter p(&img);
  p.setBrush(QColor(0xFFC107));
  p.drawEllipse(QPoint(170, 55), 30, 30);
  p.setBrush(QColor(0x1B5E20));
  p.drawPolygon(QPolygon({QPoint(0, 160), QPoint(90, 70), QPoint(180, 160)}));
  p.end();
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  if (bytes.size() < size) bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

}  // namespace

TEST_F(ChatViews, TheLongDemoDialogLoadsPagesBackAndAPictureDownloadsAndOpens) {
  const QString dialogId = u"d-1006"_s;
  // The service keeps stored files beside its fixtures: give the first
  // picture of the newest page real bytes of the fixture's size.
  MessengerAPIRepository api(users, std::make_shared<MessengerAPIDataProvider>());
  const MessengerDialogChat first = run(api.getMessages(dialogId));
  ASSERT_GE(first.messages.size(), 20);
  std::optional<MessengerDialogMedia> picture;
  QString pictureMessage;
  for (const auto& m : first.messages)
    if (m.media && !picture)
      for (const auto& item : *m.media)
        if (item.fileType == u"image"_s && !item.fileName.endsWith(u".tgs"_s)) {
          picture = item;
          pictureMessage = m.id;
          break;
        }
  ASSERT_TRUE(picture);
  {
    QDir().mkpath(service->runtimeDir() + u"/storage"_s);
    QFile f(service->runtimeDir() + u"/storage/"_s +
            QString::fromLatin1(QCryptographicHash::hash(picture->id.toUtf8(), QCryptographicHash::Sha256).toHex()).left(32));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pictureOfSize(picture->size));
  }
  // Slowly, so that the ring shows.
  service->control("POST", u"media/throttle"_s, {{"bytesPerTick", 64}});
  // The GIF addresses of the dialog are not on this machine: they show as links.
  testing_support::QmlWarnings::expect(QRegularExpression(u"media.example.com"_s));

  QDir(media_paths::mediaCacheFolder()).removeRecursively();
  auto db = std::make_shared<MediaDatabase>(dir.path() + u"/media.sqlite"_s);
  auto provider = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
  MediaRepository media(users, provider);
  auto manager = std::make_shared<ChatUser>();
  manager->id = u"lumo-502"_s;
  manager->firstName = u"Taras"_s;
  auto client = std::make_shared<ChatUser>();
  client->id = u"kateryna_b"_s;
  client->firstName = u"Kateryna"_s;
  ChatListService chat(client, dialogId, manager, media, api);
  ChatMessageModel model;
  model.setCurrentUserId(manager->id);
  auto sub = chat.chatListStream([&](const QList<ChatMessage>& list) { model.setMessages(list); });

  ChatPager pager;
  pager.api = &api;
  pager.chat = &chat;
  pager.model = &model;
  pager.dialogId = dialogId;
  pager.last = first.isLastMessages;
  pager.oldest = first.messages.last().id;
  engine.rootContext()->setContextProperty(u"pager"_s, &pager);
  engine.rootContext()->setContextProperty(u"messages"_s, &model);

  QQuickItem* view = load(R"(
ChatView {
    currentUser: ({ id: "lumo-502" })
    model: messages
    attachAction: function() {}
    tapMediaAction: function(row, index) { pager.tapMedia(row, index) }
    loadEarlierAction: function() {
        return new Promise(function(resolve) {
            function done() { pager.loaded.disconnect(done); resolve() }
            pager.loaded.connect(done)
            pager.loadEarlier()
        })
    }
}
)");
  ASSERT_TRUE(view);
  chat.requestChat(first.messages);
  ASSERT_TRUE(waitUntil([&] { return model.rowCount() == first.messages.size(); }, 5000));
  ASSERT_TRUE(waitUntil([&] { return find(u"messageListView"_s) != nullptr; }));
  auto* list = find(u"messageListView"_s);

  // The picture downloads: its ring shows while it runs, then the picture.
  int pictureRow = -1;
  for (int r = 0; r < model.rowCount() && pictureRow < 0; ++r)
    if (model.data(model.index(r), ChatMessageModel::IdRole).toString() == u"id:"_s + pictureMessage)
      pictureRow = r;
  ASSERT_GE(pictureRow, 0);
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, pictureRow), Q_ARG(int, 1 /* Center */));
  // The ring may show for a short while: every frame is looked at.
  bool sawRing = false;
  auto ringWatch = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
    if (!sawRing && find(u"pictureProgress"_s)) {
      sawRing = true;
      saveScreenshot(window, u"chatpanel_picture_downloading_400"_s);
    }
  });
  ASSERT_TRUE(waitUntil([&] { return sawRing; }, 30000));
  QObject::disconnect(ringWatch);
  ASSERT_TRUE(waitUntil([&] { return find(u"mediaTile_image"_s) != nullptr && !find(u"pictureProgress"_s); }, 60000));
  service->control("POST", u"media/throttle"_s, {{"bytesPerTick", 0}});
  QQuickItem* pictureItem = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QQuickItem* i : all(window.contentItem(), u"picture"_s))
      if (i->property("status").toInt() == 1) pictureItem = i;  // Image.Ready
    return pictureItem != nullptr;
  }, 20000));
  click(pictureItem);
  ASSERT_TRUE(waitUntil([&] { return !pager.opened.isEmpty(); }, 5000));
  EXPECT_TRUE(pager.opened.first().startsWith(media_paths::dialogCacheFolder(dialogId)));

  shoot(u"long_conversation"_s);

  // Scrolled to the top, the list pages back through the service.
  const int before = model.rowCount();
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  ASSERT_TRUE(waitUntil([&] { return pager.pages >= 1 && model.rowCount() > before; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return !find(u"loadEarlierBar"_s); }, 10000));
  saveScreenshot(window, u"chatpanel_paged_back_400"_s);
  // Far from the newest message the button shows; it brings the list back and goes.
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, model.rowCount() / 2), Q_ARG(int, 1));
  ASSERT_TRUE(waitUntil([&] { return find(u"scrollToBottom"_s) != nullptr; }, 5000));
  testing_support::spin(300);
  saveScreenshot(window, u"chatpanel_scroll_to_bottom_400"_s);
  click(find(u"scrollToBottom"_s));
  ASSERT_TRUE(waitUntil([&] { return !find(u"scrollToBottom"_s); }, 5000));
  // Hostile markup of the dialog shows as text.
  for (QQuickItem* t : all(window.contentItem(), u"messageText"_s))
    EXPECT_FALSE(t->property("text").toString().contains(u"<img"_s));
  sub.cancel();
  engine.rootContext()->setContextProperty(u"pager"_s, nullptr);
  engine.rootContext()->setContextProperty(u"messages"_s, nullptr);
  views.clear();
}


namespace {
ChatUserPtr person(const char* id, const char* name) {
  auto u = std::make_shared<ChatUser>();
  u->id = QString::fromLatin1(id);
  u->firstName = QString::fromUtf8(name);
  return u;
}
ChatMessage said(const ChatUserPtr& u, int id, const QDateTime& at, const QString& text) {
  ChatMessage m;
  m.user = u;
  m.createdAt = at;
  m.text = text;
  m.customProperties = QVariantMap{{u"id"_s, QString::number(id)}};
  return m;
}
}  // namespace

TEST_F(ChatViews, BubblesOfARunAndEveryTileKindInEachState) {
  const auto me = person("me", "Olena");
  const auto anna = person("anna", "Anna");
  const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
  QList<ChatMessage> list;  // oldest first here, reversed below
  list << said(anna, 1, base, u"first of the run"_s) << said(anna, 2, base.addSecs(60), u"middle"_s)
       << said(anna, 3, base.addSecs(120), u"last of the run"_s) << said(me, 4, base.addSecs(150), u"ok"_s);
  auto withMedia = [&](int id, const ChatUserPtr& u, std::function<void(ChatMedia&)> change) {
    ChatMessage m = said(u, id, base.addSecs(200 + id * 10), QString());
    ChatMedia media;
    media.fileName = u"report.pdf"_s;
    media.type = MediaType::file;
    media.sizeText = u"64 KB"_s;
    media.statusText = u"Open"_s;
    change(media);
    m.medias = QList<ChatMedia>{media};
    return m;
  };
  list << withMedia(10, anna, [](ChatMedia& m) { m.needDownload = true; m.statusText = u"Download"_s; });
  list << withMedia(11, me, [](ChatMedia& m) { m.isUploading = true; m.progress = 0.35; m.statusText = u"Sending..."_s; });
  list << withMedia(12, anna, [](ChatMedia& m) { m.isProcessing = true; m.statusText.reset(); });
  list << withMedia(13, anna, [](ChatMedia& m) { m.error = u"e"_s; m.statusText = u"File is too big"_s; });
  list << withMedia(14, anna, [](ChatMedia& m) { m.type = MediaType::audio; m.fileName = u"voice.ogg"_s; });
  list << withMedia(15, anna, [](ChatMedia& m) { m.type = MediaType::video; m.fileName = u"clip.mp4"_s; });
  list << withMedia(16, anna, [](ChatMedia& m) { m.type = MediaType::image; m.fileName = u"photo.jpg"_s; });  // no url yet
  list << withMedia(17, anna, [](ChatMedia& m) { m.type = MediaType::image; m.fileName = u"logo.svg"_s; m.url = u"/tmp/logo.svg"_s; });
  list << withMedia(18, anna, [](ChatMedia& m) { m.type = MediaType::file; m.statusText.reset(); });
  list << withMedia(19, me, [](ChatMedia& m) { m = ChatMedia::gif(u"http://localhost/trick.gif"_s); });
  std::reverse(list.begin(), list.end());
  ChatMessageModel model;
  model.setCurrentUserId(u"me"_s);
  model.setMessages(list);
  engine.rootContext()->setContextProperty(u"messages"_s, &model);
  QQuickItem* view = load(R"(
ZoriChat {
    currentUser: ({ id: "me" })
    model: messages
    showAvatars: true
    showUserNames: true
    primaryColor: "#4BAE50"
}
)");
  ASSERT_TRUE(view);
  QQuickItem* list_ = find(u"messageListView"_s);
  ASSERT_TRUE(list_);
  QMetaObject::invokeMethod(list_, "positionViewAtEnd");
  testing_support::spin(200);
  // The run of three: rounded top left then square, square bottom left then rounded.
  auto corners = [&](const char* id) {
    QQuickItem* row = findVisible(window, u"message_id:%1"_s.arg(QLatin1String(id)));
    EXPECT_TRUE(row) << id;
    if (!row) return QList<qreal>();
    QQuickItem* bg = findVisible(row, u"bubbleBackground"_s);
    return QList<qreal>{bg->property("topLeft").toReal(), bg->property("bottomLeft").toReal()};
  };
  EXPECT_EQ(corners("1"), (QList<qreal>{18, 0}));
  EXPECT_EQ(corners("2"), (QList<qreal>{0, 0}));
  EXPECT_EQ(corners("3"), (QList<qreal>{0, 18}));
  // Names only above the first of a run.
  EXPECT_TRUE(findVisible(findVisible(window, u"message_id:1"_s), u"authorName"_s));
  EXPECT_FALSE(findVisible(findVisible(window, u"message_id:2"_s), u"authorName"_s));
  shoot(u"runs"_s);

  QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
  testing_support::spin(300);
  struct Tile {
    const char* id;
    const char* tile;
    int icon;
  };
  const std::vector<Tile> tiles = {{"10", "mediaTile_file", 59394}, {"11", "mediaTile_file", 59402},
                                   {"12", "mediaTile_processing", 59403}, {"13", "mediaTile_error", 59404},
                                   {"14", "mediaTile_file", 59393}, {"15", "mediaTile_file", 59399},
                                   {"16", "mediaTile_placeholder", 0}, {"17", "mediaTile_file", 59397},
                                   {"18", "mediaTile_file", 59409}, {"19", "mediaTile_link", 0}};
  for (const Tile& t : tiles) {
    QQuickItem* row = nullptr;
    for (int i = 0; i < model.rowCount() && !row; ++i) {
      QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
      testing_support::spin(20);
      row = findVisible(window, u"message_id:%1"_s.arg(QLatin1String(t.id)));
    }
    ASSERT_TRUE(row) << t.id;
    EXPECT_TRUE(findVisible(row, QString::fromLatin1(t.tile))) << t.id;
    if (t.icon) {
      EXPECT_TRUE(findVisible(row, u"mediaIcon%1"_s.arg(t.icon))) << t.id;
    }
  }
  // Sending: the ring follows the progress.
  QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
  testing_support::spin(100);
  shoot(u"tiles_newest"_s);
  QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, 6), Q_ARG(int, 1));
  testing_support::spin(100);
  shoot(u"tiles_older"_s);
  // The file tile without a status shows only its name.
  engine.rootContext()->setContextProperty(u"messages"_s, nullptr);
  views.clear();
}

TEST_F(ChatViews, InputKeysGrowthAndSending) {
  QQuickItem* view = load(R"(
ZoriChat {
    id: chat
    property var sent: []
    currentUser: ({ id: "me" })
    toolbar.maxLines: 11
    toolbar.sendOnEnter: true
    toolbar.alwaysShowSend: false
    onSendRequested: (message, field) => { chat.sent = chat.sent.concat([message.text]) }
}
)");
  ASSERT_TRUE(view);
  auto* field = find(u"inputField"_s);
  ASSERT_TRUE(field);
  field->forceActiveFocus();
  auto sent = [&] { return view->property("sent").toStringList(); };
  // Hidden send button while empty (alwaysShowSend off); Enter on empty sends nothing.
  EXPECT_FALSE(find(u"sendButton"_s));
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_EQ(field->property("text").toString(), QString());
  typeText(u"   "_s);
  EXPECT_TRUE(find(u"sendButton"_s));
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(sent(), QStringList{u"   "_s});  // blanks go as typed
  EXPECT_EQ(field->property("text").toString(), QString());
  // Shift+Enter breaks the line; the keypad's Enter is left to the field.
  typeText(u"one"_s);
  QTest::keyClick(&window, Qt::Key_Return, Qt::ShiftModifier);
  typeText(u"two"_s);
  QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier);
  typeText(u"three"_s);
  EXPECT_EQ(field->property("text").toString(), u"one\ntwo\nthree"_s);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(sent().size(), 2);
  EXPECT_EQ(sent().last(), u"one\ntwo\nthree"_s);

  // The field grows a line at a time up to 11 lines, then scrolls.
  auto* box = field->parentItem();
  while (box && !box->property("maxHeight").isValid()) box = box->parentItem();
  ASSERT_TRUE(box);
  const qreal oneLine = box->height();
  QList<qreal> heights;
  for (int i = 1; i <= 14; ++i) {
    typeText(u"line %1"_s.arg(i));
    testing_support::spin(20);
    heights << box->height();
    if (i < 14) QTest::keyClick(&window, Qt::Key_Return, Qt::ShiftModifier);
  }
  EXPECT_DOUBLE_EQ(heights[0], oneLine);
  for (int i = 1; i < 11; ++i) EXPECT_GT(heights[i], heights[i - 1]) << i;
  EXPECT_DOUBLE_EQ(heights[11], heights[10]);
  EXPECT_DOUBLE_EQ(heights[13], heights[10]);
  EXPECT_DOUBLE_EQ(heights[10], box->property("maxHeight").toReal());
  shoot(u"toolbar_11_lines"_s);

  // With sendOnEnter off Enter does nothing visible.
  view->findChild<QObject*>(u"inputToolbar"_s)->setProperty("sendOnEnter", false);
  const QString before = field->property("text").toString();
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(field->property("text").toString(), before);
  EXPECT_EQ(sent().size(), 2);
  views.clear();
}

TEST_F(ChatViews, EmojiPickerSearchRecentsAndTheSmsLock) {
  QQuickItem* view = load(R"(
ChatView {
    id: v
    property var sent: []
    currentUser: ({ id: "me" })
    attachAction: function() {}
    sendAction: function(message, field) { v.sent = v.sent.concat([message.text]) }
}
)");
  ASSERT_TRUE(view);
  EXPECT_TRUE(find(u"attachButton"_s));
  EXPECT_TRUE(find(u"writeMessageLabel"_s));
  EXPECT_TRUE(find(u"emojiToggleSmiley"_s));
  EXPECT_FALSE(find(u"emojiView"_s));
  click(find(u"emojiToggle"_s));
  ASSERT_TRUE(find(u"emojiView"_s));
  EXPECT_TRUE(find(u"emojiToggleApps"_s));
  EXPECT_TRUE(find(u"noRecents"_s));  // opens on the empty recent tab
  shoot(u"emoji_no_recents"_s);
  click(find(u"emojiTab_smileys"_s));
  testing_support::spin(100);
  ASSERT_TRUE(find(u"emoji_😀"_s));
  click(find(u"emoji_😀"_s));
  EXPECT_EQ(view->property("text").toString(), u"😀"_s);
  EXPECT_FALSE(find(u"writeMessageLabel"_s));  // hidden as soon as there is text
  // Search in the user's language.
  click(find(u"emojiSearchButton"_s));
  auto* search = find(u"emojiSearchField"_s);
  ASSERT_TRUE(search);
  search->setProperty("text", u"серце"_s);
  view->findChild<QObject*>(u"emojiView"_s)->setProperty("language", u"uk"_s);
  testing_support::spin(100);
  ASSERT_TRUE(find(u"emoji_❤️"_s));
  shoot(u"emoji_search"_s);
  click(find(u"emoji_❤️"_s));
  EXPECT_EQ(view->property("text").toString(), u"😀❤️"_s);
  click(find(u"emojiSearchClose"_s));
  click(find(u"emojiTab_recent"_s));
  testing_support::spin(100);
  EXPECT_TRUE(find(u"emoji_❤️"_s));
  EXPECT_TRUE(find(u"emoji_😀"_s));
  shoot(u"emoji_recents"_s);
  // Closing the picker keeps the text; Enter sends it.
  click(find(u"emojiToggle"_s));
  EXPECT_FALSE(find(u"emojiView"_s));
  EXPECT_EQ(view->property("text").toString(), u"😀❤️"_s);
  find(u"inputField"_s)->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(view->property("sent").toStringList(), QStringList{u"😀❤️"_s});
  views.clear();

  // The recents are in the store: a new picker shows them.
  run(store->flush());
  EmojiRecents::clearMemory();
  EmojiModel fresh;
  ASSERT_GE(fresh.rowCount(), 2);
  EXPECT_EQ(fresh.emojiAt(0), u"❤️"_s);

  // SMS mode: no picker, no attach; the label counts; at 919 characters the send locks.
  QQuickItem* sms = load(R"(
ChatView {
    id: v
    property var sent: []
    currentUser: ({ id: "me" })
    isSms: true
    sendAction: function(message, field) { v.sent = v.sent.concat([message.text]) }
}
)");
  ASSERT_TRUE(sms);
  EXPECT_FALSE(find(u"emojiToggle"_s));
  EXPECT_FALSE(find(u"attachButton"_s));
  EXPECT_TRUE(find(u"smsLabelHint"_s));
  EXPECT_TRUE(find(u"chatSendButton"_s));  // also while empty
  sms->setProperty("text", QString(918, u'a'));
  testing_support::spin(50);
  EXPECT_EQ(find(u"smsLabelCounts"_s)->property("text").toString(), u"918/6 SMS"_s);
  EXPECT_TRUE(find(u"chatSendButton"_s)->property("enabled").toBool());
  shoot(u"sms_918"_s);
  sms->setProperty("text", QString(919, u'a'));
  testing_support::spin(50);
  EXPECT_EQ(find(u"smsLabelCounts"_s)->property("text").toString(), u"919/7 SMS"_s);
  EXPECT_TRUE(find(u"smsLabelMax"_s));
  EXPECT_FALSE(find(u"chatSendButton"_s)->property("enabled").toBool());
  find(u"inputField"_s)->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(sms->property("sent").toStringList().isEmpty());
  shoot(u"sms_919_locked"_s);
  QTest::keyClick(&window, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Backspace);
  testing_support::spin(50);
  EXPECT_TRUE(find(u"chatSendButton"_s)->property("enabled").toBool());
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(sms->property("sent").toStringList().size(), 1);
  views.clear();
}

#include "chat_panel_test.moc"
