// The chat panel and the chat view on a real X server: the local service's
// long demo dialog through the real chat list service and media pipeline
// (paging back at the top, a picture downloading with its ring and opening),
// the bubbles of a run, every tile kind, the input's keys and growth, the
// emoji picker and the SMS lock. Screenshots at 320, 400 and 600.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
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
#include "chat_format.h"
#include "chat_image_cache.h"
#include "chat_message_model.h"
#include "chat_tools.h"
#include "data_providers/media/media_data_provider.h"
#include "data_providers/preferences_local_storage.h"
#include "data_providers/user_data_provider.h"
#include "emoji_model.h"
#include "i18n/i18n.h"
#include "local_service.h"
#include "messenger_dialog_chat_view_model.h"
#include "qml_warnings.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "services/chat_list_service.h"
#include "test_support.h"
#include "ui_checks.h"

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

// What a chat screen does with the messages: keeps the list, shows a sent
// message at once (as its echo would), and adds what a customer writes.
class ChatFeed : public QObject {
  Q_OBJECT
 public:
  ChatFeed(ChatUserPtr manager, ChatUserPtr customer) : manager(std::move(manager)), customer(std::move(customer)) {
    model.setCurrentUserId(this->manager->id);
  }
  ChatMessageModel model;
  ChatUserPtr manager, customer;
  QList<ChatMessage> list;  // newest first
  int next = 1000;

  void add(const ChatUserPtr& who, const QString& text, const QDateTime& at = QDateTime::currentDateTime()) {
    ChatMessage m;
    m.user = who;
    m.text = text;
    m.createdAt = at;
    m.customProperties = QVariantMap{{QStringLiteral("id"), QString::number(++next)}};
    list.prepend(m);
    model.setMessages(list);
  }
  Q_INVOKABLE void send(const QString& text) { add(manager, text); }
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
    i18n::registerQmlTypes();
    i18n::Translations::instance().init(u"en"_s, u"en"_s);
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
    i18n::Translations::instance().attach(&engine);
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    views.clear();
    for (const QString& name : {u"messages"_s, u"feed"_s, u"pager"_s}) engine.rootContext()->setContextProperty(name, nullptr);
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
  // The chat view over the feed's messages, as a chat screen shows them; `more`: further lines of the view.
  QQuickItem* showFeed(ChatFeed& feed, const QByteArray& more = {}) {
    engine.rootContext()->setContextProperty(u"messages"_s, &feed.model);
    engine.rootContext()->setContextProperty(u"feed"_s, &feed);
    return load("ChatView {\n    currentUser: ({ id: \"" + feed.manager->id.toUtf8() + "\" })\n    model: messages\n" + more + "}\n");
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
    // The views follow, and their rows are laid out anew (slower on a loaded machine).
    waitUntil([&] { return std::all_of(views.begin(), views.end(), [w](const auto& v) { return v->width() == w; }); }, 5000);
    testing_support::spin(150);
    QQuickItem* list = find(u"messageListView"_s);
    if (list) waitUntil([&] { return !list->property("moving").toBool(); }, 2000);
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
  // Every picture of the pages the list may load gets real bytes too: how far
  // the list pages back while the first picture is centred depends on the
  // rows' heights, i.e. on the fonts, and a picture without bytes fails to decode.
  QList<MessengerDialogMedia> pictures{*picture};
  {
    QList<MessengerDialogChatMessage> shown = first.messages;
    std::optional<QString> oldest = first.messages.last().id;
    for (int p = 0; p < 3; ++p) {
      const MessengerDialogChat page = run(api.getMessages(dialogId, oldest));
      if (page.messages.isEmpty()) break;
      shown << page.messages;
      oldest = page.messages.last().id;
    }
    for (const auto& m : shown)
      if (m.media)
        for (const auto& item : *m.media)
          if (item.fileType == u"image"_s && !item.fileName.endsWith(u".tgs"_s) && item.id != picture->id) pictures << item;
  }
  QDir().mkpath(service->runtimeDir() + u"/storage"_s);
  for (const MessengerDialogMedia& item : std::as_const(pictures)) {
    QFile f(service->runtimeDir() + u"/storage/"_s +
            QString::fromLatin1(QCryptographicHash::hash(item.id.toUtf8(), QCryptographicHash::Sha256).toHex()).left(32));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pictureOfSize(item.size));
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

  // Scrolled to the top, the list pages back through the service. The jump
  // lays out the oldest rows with estimated heights and may settle a little
  // short of the top: the wheel takes it the rest of the way, as a user's would.
  ASSERT_TRUE(waitUntil([&] { return !list->parentItem()->property("loadingEarlier").toBool(); }, 10000));
  const int before = model.rowCount();
  const int pagesBefore = pager.pages;
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  testing_support::spin(100);
  const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
  ASSERT_TRUE(waitUntil([&] {
    if (pager.pages == pagesBefore && !list->parentItem()->property("loadingEarlier").toBool()) {
      QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&window, &wheel);
    }
    return pager.pages > pagesBefore && model.rowCount() > before;
  }, 10000))
      << "pages " << pager.pages << " (before " << pagesBefore << "), rows " << model.rowCount() << " (before " << before
      << "), at " << list->property("contentY").toDouble() << " of " << list->property("contentHeight").toDouble();
  ASSERT_TRUE(waitUntil([&] { return !find(u"loadEarlierBar"_s); }, 10000));
  saveScreenshot(window, u"chatpanel_paged_back_400"_s);
  // Far from the newest message the button shows; it brings the list back and goes.
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, model.rowCount() / 2), Q_ARG(int, 1));
  ASSERT_TRUE(waitUntil([&] { return find(u"scrollToBottom"_s) != nullptr; }, 5000));
  testing_support::spin(300);
  saveScreenshot(window, u"chatpanel_scroll_to_bottom_400"_s);
  click(find(u"scrollToBottom"_s));
  ASSERT_TRUE(waitUntil([&] { return !find(u"scrollToBottom"_s); }, 5000));
  // Hostile markup of the dialog shows as text: as plain text, or escaped in rich text.
  for (QQuickItem* t : all(window.contentItem(), u"messageText"_s))
    if (t->property("textFormat").toInt() != 0 /* plain */)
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
// What the service says of a media item and its transfer state (by default: a
// ready file of 64 KB, downloaded), made into its tile as the chat list does,
// so that its status and size are in the interface language.
using Served = std::function<void(MessengerDialogChatMessage&, MessengerDialogMedia&, MediaStreamValue&)>;
ChatMedia served(const QString& name, const QString& type, const Served& change = {}) {
  MessengerDialogChatMessage message;
  MessengerDialogMedia item;
  item.id = name;
  item.fileName = name;
  item.fileType = type;
  item.size = 64 * 1024;
  item.status = 1;
  MediaStreamValue state;
  state.media.media.mediaId = name;
  state.media.media.type = type;
  state.taskStatus = TransferStatus::complete;
  if (change) change(message, item, state);
  return ChatListService::mediaOf(message, item, state);
}
const Served waitingForDownload = [](auto&, auto&, MediaStreamValue& s) { s.taskStatus.reset(); };
const Served processing = [](auto&, MessengerDialogMedia& i, MediaStreamValue& s) {
  i.status = 0;
  s.taskStatus.reset();
};
const Served tooBig = [](MessengerDialogChatMessage& m, auto&, auto&) { m.error = MessengerMessageError::tooBigFile; };
Served moving(double progress) {
  return [progress](auto&, auto&, MediaStreamValue& s) {
    s.taskStatus = TransferStatus::running;
    s.progress = progress;
  };
}
// A model of `build()`'s messages that is built again on a language switch, as
// the chat list writes its texts anew then.
struct FollowedModel {
  explicit FollowedModel(std::function<QList<ChatMessage>()> build) : build(std::move(build)) {
    model.setCurrentUserId(u"me"_s);
    model.setMessages(this->build());
    QObject::connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, &follower,
                     [this] { model.setMessages(this->build()); });
  }
  std::function<QList<ChatMessage>()> build;
  ChatMessageModel model;
  QObject follower;
};
}  // namespace

TEST_F(ChatViews, BubblesOfARunAndEveryTileKindInEachState) {
  const auto me = person("me", "Olena");
  const auto anna = person("anna", "Anna");
  const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
  FollowedModel followed([&] {
    QList<ChatMessage> list;  // oldest first here, reversed below
    list << said(anna, 1, base, u"first of the run"_s) << said(anna, 2, base.addSecs(60), u"middle"_s)
         << said(anna, 3, base.addSecs(120), u"last of the run"_s) << said(me, 4, base.addSecs(150), u"ok"_s);
    auto withMedia = [&](int id, const ChatUserPtr& u, const ChatMedia& media) {
      ChatMessage m = said(u, id, base.addSecs(200 + id * 10), QString());
      m.medias = QList<ChatMedia>{media};
      return m;
    };
    list << withMedia(10, anna, served(u"report.pdf"_s, u"file"_s, waitingForDownload));
    list << withMedia(11, me, served(u"report.pdf"_s, u"file"_s, moving(0.35)));
    list << withMedia(12, anna, served(u"report.pdf"_s, u"file"_s, processing));
    list << withMedia(13, anna, served(u"report.pdf"_s, u"file"_s, tooBig));
    list << withMedia(14, anna, served(u"voice.ogg"_s, u"audio"_s));
    list << withMedia(15, anna, served(u"clip.mp4"_s, u"video"_s));
    list << withMedia(16, anna, served(u"photo.jpg"_s, u"image"_s));  // no file yet
    list << withMedia(17, anna, served(u"logo.svg"_s, u"image"_s, [](auto&, auto&, MediaStreamValue& s) {
                        s.media.thumbnail = MediaThumbnailData{};
                        s.media.thumbnail->filePath = u"/tmp/logo.svg"_s;
                      }));
    // A sent file's echo carries no status: its tile shows only the name.
    ChatMedia echo;
    echo.fileName = u"report.pdf"_s;
    echo.type = MediaType::file;
    list << withMedia(18, anna, echo);
    list << withMedia(19, me, ChatMedia::gif(u"http://localhost/trick.gif"_s));
    std::reverse(list.begin(), list.end());
    return list;
  });
  ChatMessageModel& model = followed.model;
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

// The placeholder of the message field ends before the emoji button, in the longest language at 320.
TEST_F(ChatViews, ThePlaceholderStaysWithinItsField) {
  QQuickItem* view = load("ChatView { currentUser: ({ id: \"me\" }); attachAction: function() {} }\n");
  ASSERT_TRUE(view);
  auto& t = i18n::Translations::instance();
  for (const QString& language : {u"bg"_s, u"uk"_s, u"en"_s}) {
    ASSERT_TRUE(t.setLanguage(language));
    for (int w : {320, 400}) {
      resize(w);
      QQuickItem* label = find(u"writeMessageLabel"_s);
      QQuickItem* emoji = find(u"emojiToggle"_s);
      ASSERT_TRUE(label && emoji);
      const qreal drawnRight = label->mapToScene(QPointF(std::min(label->property("contentWidth").toReal(), label->width()), 0)).x();
      EXPECT_LE(label->property("contentWidth").toReal(), label->width() + 0.5) << language.toStdString() << " at " << w;
      EXPECT_LE(drawnRight, emoji->mapToScene(QPointF(0, 0)).x()) << language.toStdString() << " at " << w;
    }
  }
  t.setLanguage(u"en"_s);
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
  // Its text stands in the middle of its box, clear of the rounded edge.
  QQuickItem* searchBox = search->parentItem();
  EXPECT_NEAR(search->mapToScene(QPointF(0, search->height() / 2)).y(), searchBox->mapToScene(QPointF(0, searchBox->height() / 2)).y(), 1.0);
  EXPECT_NEAR(search->property("topPadding").toReal(), search->property("bottomPadding").toReal(), 1.0);
  EXPECT_GE(search->property("leftPadding").toReal(), 8.0);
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

namespace {
// The longest the UI thread kept a 5 ms timer waiting, from start() on.
class StallWatch {
 public:
  StallWatch() {
    _timer.setInterval(5);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
      _longest = std::max(_longest, _since.restart());
    });
  }
  void start() {
    _longest = 0;
    _since.start();
    _timer.start();
  }
  qint64 longest() const { return std::max(_longest, _since.elapsed()); }

 private:
  QTimer _timer;
  QElapsedTimer _since;
  qint64 _longest = 0;
};

// How long the UI thread may keep a reader waiting before it counts as a
// stall (a long text froze it for minutes): bounds a loaded two-core machine
// meets in both builds; the figures themselves belong to a benchmark.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kResponsiveMs = 2000;
#else
constexpr qint64 kResponsiveMs = 500;
#endif

}  // namespace

// A row of the list, scrolled into view.
static QQuickItem* rowShown(QQuickWindow& window, QQuickItem* list, int rows, const QString& id) {
  for (int i = 0; i < rows; ++i) {
    if (QQuickItem* row = findVisible(window, u"message_id:"_s + id)) return row;
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
    testing_support::spin(20);
  }
  return findVisible(window, u"message_id:"_s + id);
}

TEST_F(ChatViews, OwnFileTilesAreReadableInBothChats) {
  const auto me = person("me", "Olena");
  const auto anna = person("anna", "Anna");
  const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
  struct Own {
    int id;
    std::function<ChatMedia()> media;
    const char* tile;
  };
  const std::vector<Own> own = {
      {1, [] { return served(u"contract.pdf"_s, u"file"_s); }, "fileTile"},
      {2, [] { return served(u"voice.ogg"_s, u"audio"_s); }, "fileTile"},
      {3, [] { return served(u"clip.mp4"_s, u"video"_s); }, "fileTile"},
      {4, [] { return served(u"scan.pdf"_s, u"file"_s, processing); }, "fileTile"},
      {5, [] { return served(u"big.zip"_s, u"file"_s, tooBig); }, "fileTile"},
      {6, [] { return served(u"price list.xlsx"_s, u"file"_s, moving(0.4)); }, "fileTile"},
      {7, [] { return ChatMedia::gif(u"http://localhost/party.gif"_s); }, "gifLink"},
  };
  FollowedModel followed([&] {
    QList<ChatMessage> list;
    for (const Own& o : own) {
      ChatMessage m = said(me, o.id, base.addSecs(o.id * 60), QString());
      m.medias = QList<ChatMedia>{o.media()};
      list.prepend(m);
    }
    // The customer's document beside the manager's, for contrast.
    ChatMessage theirs = said(anna, 8, base.addSecs(600), QString());
    theirs.medias = QList<ChatMedia>{served(u"their invoice.pdf"_s, u"file"_s, waitingForDownload)};
    list.prepend(theirs);
    list.prepend(said(me, 9, base.addSecs(660), u"Here are the documents"_s));
    return list;
  });
  ChatMessageModel& model = followed.model;
  engine.rootContext()->setContextProperty(u"messages"_s, &model);
  for (const bool sms : {false, true}) {
    SCOPED_TRACE(sms ? "sms chat" : "dialog chat");
    QQuickItem* view = load(QByteArray(R"(
ChatView {
    currentUser: ({ id: "me" })
    model: messages
    isSms: )") + (sms ? "true" : "false") + "\n}\n");
    ASSERT_TRUE(view);
    QQuickItem* listView = find(u"messageListView"_s);
    ASSERT_TRUE(listView);
    for (const Own& o : own) {
      QQuickItem* row = rowShown(window, listView, model.rowCount(), QString::number(o.id));
      ASSERT_TRUE(row) << o.id;
      QQuickItem* tile = findVisible(row, QString::fromLatin1(o.tile));
      ASSERT_TRUE(tile) << o.id;
      QQuickItem* bg = findVisible(tile, u"bubbleBackground"_s);
      ASSERT_TRUE(bg) << o.id;
      EXPECT_EQ(bg->property("color").value<QColor>(), QColor(u"#4BAE50"_s)) << o.id;
      QQuickItem* name = findVisible(tile, QString::fromLatin1(o.id == 7 ? "messageText" : "fileName"));
      ASSERT_TRUE(name) << o.id;
      EXPECT_EQ(name->property("color").value<QColor>(), QColor(Qt::white)) << o.id;
      // A tile that is moving is dimmed.
      EXPECT_EQ(findVisible(row, u"tileDimmed"_s) != nullptr, o.id == 6) << o.id;
      // A GIF shown as its link (refused) keeps the message's time, as a text does.
      if (o.id == 7) {
        QQuickItem* time = findVisible(tile, u"messageTime"_s);
        ASSERT_TRUE(time);
        EXPECT_FALSE(time->property("text").toString().isEmpty());
      }
    }
    QQuickItem* row = rowShown(window, listView, model.rowCount(), u"8"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(findVisible(row, u"bubbleBackground"_s)->property("color").value<QColor>(), QColor(u"#F5F5F5"_s));
    EXPECT_EQ(findVisible(row, u"fileName"_s)->property("color").value<QColor>(), QColor(Qt::black));
    QMetaObject::invokeMethod(listView, "positionViewAtBeginning");
    testing_support::spin(150);
    shoot(sms ? u"own_tiles_sms"_s : u"own_tiles_dialog"_s);
    QMetaObject::invokeMethod(listView, "positionViewAtEnd");
    testing_support::spin(150);
    shoot(sms ? u"own_tiles_sms_older"_s : u"own_tiles_dialog_older"_s);
    views.clear();
  }
  engine.rootContext()->setContextProperty(u"messages"_s, nullptr);
}

// Emoji look the same in the input, the bubbles and the picker: in colour,
// while the letters and digits around them keep the text font.
TEST_F(ChatViews, EmojiAreDrawnInColourInTheFieldAndTheBubbles) {
  const auto me = person("me", "Olena");
  const auto anna = person("anna", "Anna");
  FollowedModel followed([&] {
    QList<ChatMessage> list;
    list.prepend(said(anna, 1, QDateTime::currentDateTime().addSecs(-120), u"Thanks \U0001F600 \u263A"_s));
    list.prepend(said(me, 2, QDateTime::currentDateTime().addSecs(-60), u"You are welcome \U0001F44D"_s));
    // A text with a link is drawn as rich text: its emoji too.
    list.prepend(said(anna, 3, QDateTime::currentDateTime().addSecs(-30), u"See https://example.com \U0001F680"_s));
    return list;
  });
  engine.rootContext()->setContextProperty(u"messages"_s, &followed.model);
  QQuickItem* view = load(R"(
ChatView {
    currentUser: ({ id: "me" })
    model: messages
}
)");
  ASSERT_TRUE(view);
  QQuickItem* listView = find(u"messageListView"_s);
  ASSERT_TRUE(listView);
  QQuickItem* field = find(u"inputField"_s);
  ASSERT_TRUE(field);
  field->setProperty("text", u"\U0001F600 ok"_s);
  testing_support::spin(200);
  const auto drawsInColour = [](QQuickItem* item, const std::string& what) {
    const QFont font = item->property("font").value<QFont>();
    EXPECT_EQ(testing_support::emojiDrawingProblems(font, {u"\U0001F600"_s, u"\u263A"_s, u"\U0001F44D"_s, u"\U0001F680"_s})
                  .toStdString(),
              "")
        << what;
  };
  for (const char* id : {"1", "2", "3"}) {
    QQuickItem* row = rowShown(window, listView, followed.model.rowCount(), QString::fromLatin1(id));
    ASSERT_TRUE(row) << id;
    QQuickItem* text = findVisible(row, u"messageText"_s);
    ASSERT_TRUE(text) << id;
    drawsInColour(text, std::string("bubble ") + id);
  }
  drawsInColour(field, "input field");
  shoot(u"emoji_in_colour"_s);
  engine.rootContext()->setContextProperty(u"messages"_s, nullptr);
}

TEST_F(ChatViews, ALinkOpensWhatTheMessageHoldsAndTheTextIsSelectable) {
  const auto me = person("me", "Olena");
  const auto client = person("c", "Maria");
  ChatFeed feed(me, client);
  const QDateTime base = QDateTime::currentDateTime().addSecs(-7200);
  for (int i = 0; i < 25; ++i) feed.add(i % 3 ? client : me, u"message number %1 of the earlier talk"_s.arg(i), base.addSecs(i * 60));
  const QString order = u"Order  #A-1042\n   Kyiv,   Khreshchatyk 1"_s;
  feed.add(client, u"see https://shop.example.com/a?b=1&c=2 now"_s);
  const QString linkId = QString::number(feed.next);
  feed.add(client, order);
  const QString orderId = QString::number(feed.next);
  // A right-to-left override inside the text: drawn in the order written, copied as sent.
  const QString spoof = u"real invoice\u202Etxt.desktop"_s;
  feed.add(client, spoof);
  const QString spoofId = QString::number(feed.next);
  QQuickItem* view = showFeed(feed);
  ASSERT_TRUE(view);
  auto* tools = engine.singletonInstance<ChatTools*>(qmlTypeId("Voxline.ZoriChat", 1, 0, "ChatTools"));
  ASSERT_TRUE(tools);
  QSignalSpy opened(tools, &ChatTools::opened);
  QQuickItem* listView = find(u"messageListView"_s);
  ASSERT_TRUE(listView);
  QMetaObject::invokeMethod(listView, "positionViewAtBeginning");
  testing_support::spin(200);

  // The link, tapped where it is drawn, opens the address with its "&" as written.
  QQuickItem* linkText = findVisible(rowShown(window, listView, feed.model.rowCount(), linkId), u"messageText"_s);
  ASSERT_TRUE(linkText);
  QPointF onLink;
  for (qreal y = 2; y < linkText->height() && onLink.isNull(); y += 3)
    for (qreal x = 2; x < linkText->width() && onLink.isNull(); x += 3) {
      QString link;
      QMetaObject::invokeMethod(linkText, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
      if (!link.isEmpty()) onLink = QPointF(x + 6, y);
    }
  ASSERT_FALSE(onLink.isNull());
  auto tapLink = [&] {
    QTest::mouseClick(&window, Qt::LeftButton, {}, linkText->mapToScene(onLink).toPoint());
  };
  tapLink();
  ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }, 5000));
  EXPECT_EQ(opened[0][0].toUrl().toString(QUrl::FullyEncoded), u"https://shop.example.com/a?b=1&c=2"_s);
  EXPECT_TRUE(opened[0][1].toBool());

  // Dragging over a message selects its text; blanks stay as written.
  QQuickItem* orderText = findVisible(rowShown(window, listView, feed.model.rowCount(), orderId), u"messageText"_s);
  ASSERT_TRUE(orderText);
  const QPoint from = orderText->mapToScene(QPointF(1, 8)).toPoint();
  const QPoint to = orderText->mapToScene(QPointF(orderText->width() - 1, 8)).toPoint();
  QTest::mousePress(&window, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 5; ++i) QTest::mouseMove(&window, from + (to - from) * i / 5);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
  EXPECT_TRUE(orderText->property("selectedText").toString().startsWith(u"Order  #A-1042"_s))
      << orderText->property("selectedText").toString().toStdString();
  saveScreenshot(window, u"chatpanel_selection_400"_s);
  // The copy menu: select all, copy; the clipboard has the message as sent.
  const QPoint middle = orderText->mapToScene(QPointF(orderText->width() / 2, orderText->height() / 2)).toPoint();
  QTest::mouseClick(&window, Qt::RightButton, {}, middle);
  ASSERT_TRUE(waitUntil([&] { return find(u"messageSelectAll"_s) != nullptr; }, 5000));
  saveScreenshot(window, u"chatpanel_copy_menu_400"_s);
  click(find(u"messageSelectAll"_s));
  ASSERT_TRUE(waitUntil([&] { return !find(u"messageSelectAll"_s); }, 5000));
  QTest::mouseClick(&window, Qt::RightButton, {}, middle);
  ASSERT_TRUE(waitUntil([&] { return find(u"messageCopy"_s) != nullptr; }, 5000));
  QGuiApplication::clipboard()->clear();
  click(find(u"messageCopy"_s));
  ASSERT_TRUE(waitUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 5000));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), order);

  QQuickItem* spoofText = findVisible(rowShown(window, listView, feed.model.rowCount(), spoofId), u"messageText"_s);
  ASSERT_TRUE(spoofText);
  const auto xAt = [&](int position) {
    QRectF r;
    QMetaObject::invokeMethod(spoofText, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
    return r.x();
  };
  // Every character after the mark stands to the right of the one before it.
  const int mark = int(spoof.indexOf(QChar(0x202E)));
  for (int i = mark + 2; i < spoof.size(); ++i) EXPECT_GT(xAt(i), xAt(i - 1)) << "position " << i;
  // Copy gives the message as sent, not as drawn.
  QGuiApplication::clipboard()->clear();
  spoofText->forceActiveFocus();
  QMetaObject::invokeMethod(spoofText, "selectAll");
  QTest::keySequence(&window, QKeySequence::Copy);
  ASSERT_TRUE(waitUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 5000));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), spoof);
  saveScreenshot(window, u"chatpanel_override_in_text_400"_s);

  // Selecting breaks neither the link nor the list's scrolling.
  tapLink();
  ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }, 5000));
  EXPECT_EQ(opened[1][0].toUrl().toString(QUrl::FullyEncoded), u"https://shop.example.com/a?b=1&c=2"_s);
  const qreal before = listView->property("contentY").toReal();
  const QPointF over = orderText->mapToScene(QPointF(orderText->width() / 2, 4));
  QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&window, &wheel);
  EXPECT_TRUE(waitUntil([&] { return listView->property("contentY").toReal() < before - 10; }, 5000));
}

TEST_F(ChatViews, AMessageOfAnyLengthOpensAtOnceAndReadsOnInSteps) {
  const auto me = person("me", "Olena");
  const auto client = person("c", "Maria");
  ChatFeed feed(me, client);
  const QDateTime base = QDateTime::currentDateTime().addSecs(-7200);
  for (int i = 0; i < 6; ++i) feed.add(client, u"short message %1"_s.arg(i), base.addSecs(i * 60));
  QQuickItem* view = showFeed(feed);
  ASSERT_TRUE(view);
  QQuickItem* listView = find(u"messageListView"_s);
  ASSERT_TRUE(listView);
  testing_support::spin(300);
  auto text = [](qsizetype size, const QString& head) {
    QString t = head;
    for (int i = 0; t.size() < size; ++i)
      t += u"word%1 https://shop.example.com/item?id=%1&ref=chat 050 123 %2 and more words "_s.arg(i).arg(1000 + i % 9000);
    return t.left(size);
  };
  StallWatch watch;
  // The last message of a page: a megabyte.
  const QString mega = text(1024 * 1024, u"Beginning of the long one: "_s);
  watch.start();
  feed.add(client, mega, base.addSecs(3600));
  const QString megaId = QString::number(feed.next);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = findVisible(window, u"message_id:"_s + megaId)) != nullptr; }, 20000));
  testing_support::spin(300);  // its frames drawn
  const qint64 opening = watch.longest();
  std::cout << "longest wait of the UI thread while a 1 MB message opened: " << opening << " ms\n";
  EXPECT_LT(opening, kResponsiveMs) << "the UI thread waited " << opening << " ms while a 1 MB message opened";
  QQuickItem* piece = findVisible(row, u"messagePiece"_s);
  ASSERT_TRUE(piece);
  EXPECT_TRUE(piece->property("text").toString().startsWith(u"Beginning of the long one: word0 "_s));
  EXPECT_LE(piece->property("text").toString().size(), 2000);
  saveScreenshot(window, u"chatpanel_long_message_400"_s);
  // Reading on: each step lays out one more piece.
  for (int step = 2; step <= 4; ++step) {
    QQuickItem* more = findVisible(row, u"showMore"_s);
    ASSERT_TRUE(more);
    watch.start();
    click(more);
    // The first piece and one place for each further one (a place far from
    // the view holds no laid-out text).
    ASSERT_TRUE(waitUntil([&] { return all(row, u"messagePieceSlot"_s).size() + 1 == step; }, 5000)) << step;
    testing_support::spin(100);
    EXPECT_LT(watch.longest(), kResponsiveMs) << "step " << step << " waited " << watch.longest() << " ms";
  }
  // The pieces laid out follow one another with nothing left out or repeated,
  // up to the last one read; the delegate itself holds only the first (the
  // rest stay in the model).
  const QList<QQuickItem*> laid = all(row, u"messagePiece"_s);
  ASSERT_GE(laid.size(), 2);
  QString tail;
  for (qsizetype i = 1; i < laid.size(); ++i) tail += laid[i]->property("text").toString();
  const QList<int> ends = zori::textPieceEnds(mega);
  EXPECT_GE(tail.size(), 1000);
  EXPECT_EQ(mega.mid(ends[3] - tail.size(), tail.size()), tail) << tail.left(200).toStdString();
  EXPECT_LE(row->property("text").toString().size(), 2000);
  // 400 KB arriving while the chat is open (a live event's message).
  const QString live = text(400 * 1024, u"Live: "_s);
  watch.start();
  feed.add(client, live);
  const QString liveId = QString::number(feed.next);
  ASSERT_TRUE(waitUntil([&] { return findVisible(window, u"message_id:"_s + liveId) != nullptr; }, 20000));
  testing_support::spin(300);
  std::cout << "longest wait of the UI thread for a 400 KB message: " << watch.longest() << " ms\n";
  EXPECT_LT(watch.longest(), kResponsiveMs) << "the UI thread waited " << watch.longest() << " ms for a 400 KB message";
  shoot(u"long_message"_s);
}

// Reading a long message on costs what is near the view: the pieces read
// earlier give back their laid-out text once scrolled far away (and get it
// again when scrolled back), and closing the chat frees them all.
TEST_F(ChatViews, ReadingALongMessageOnKeepsOnlyThePiecesNearTheView) {
  const auto me = person("me", "Olena");
  const auto client = person("c", "Maria");
  ChatFeed feed(me, client);
  const QDateTime base = QDateTime::currentDateTime().addSecs(-7200);
  for (int i = 0; i < 4; ++i) feed.add(client, u"short message %1"_s.arg(i), base.addSecs(i * 60));
  QString long_;
  for (int i = 0; long_.size() < 200 * 1000; ++i) long_ += u"word%1 and https://example.com/a?id=%1 more words "_s.arg(i);
  feed.add(client, long_, base.addSecs(3600));
  const QString id = QString::number(feed.next);
  QQuickItem* view = showFeed(feed);
  ASSERT_TRUE(view);
  QQuickItem* listView = find(u"messageListView"_s);
  ASSERT_TRUE(listView);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = findVisible(window, u"message_id:"_s + id)) != nullptr; }, 20000));
  testing_support::spin(200);
  const int presses = 30;
  for (int step = 1; step <= presses; ++step) {
    QQuickItem* more = findVisible(row, u"showMore"_s);
    ASSERT_TRUE(more) << step;
    click(more);
    ASSERT_TRUE(waitUntil([&] { return all(row, u"messagePieceSlot"_s).size() == step; }, 5000)) << step;
  }
  testing_support::spin(200);
  // The window is 700 pixels high and a piece several hundred: the first piece
  // and a handful near the view, not all 31.
  QList<QPointer<QQuickItem>> pieces;
  for (QQuickItem* p : all(row, u"messagePiece"_s)) pieces << p;
  std::cout << "pieces laid out after " << presses << " presses: " << pieces.size() << "\n";
  EXPECT_LE(pieces.size(), 10);
  EXPECT_GE(pieces.size(), 2);
  // The newest piece read is the one at the link, whole.
  const QList<int> ends = zori::textPieceEnds(long_);
  EXPECT_EQ(pieces.last()->property("text").toString(), long_.mid(ends[presses - 1], ends[presses] - ends[presses - 1]));
  saveScreenshot(window, u"chatpanel_long_message_read_on"_s);
  // Scrolled back to the message's beginning: the pieces there are laid out
  // again, in their places.
  const QList<QQuickItem*> places = all(row, u"messagePieceSlot"_s);
  ASSERT_EQ(places.size(), presses);
  const qreal slotHeight = places[1]->height();
  EXPECT_GT(slotHeight, 100);
  ASSERT_TRUE(waitUntil([&] {
    const qreal away = places[0]->mapToItem(listView, QPointF()).y() - 200;
    if (std::abs(away) > 50) listView->setProperty("contentY", listView->property("contentY").toReal() + away);
    const QList<QQuickItem*> near = all(places[0], u"messagePiece"_s);
    return near.size() == 1 && near[0]->property("text").toString() == long_.mid(ends[0], ends[1] - ends[0]);
  }, 5000)) << all(places[0], u"messagePiece"_s).size() << " at " << places[0]->mapToItem(listView, QPointF()).y();
  EXPECT_EQ(all(places.last(), u"messagePiece"_s).size(), 0) << "the newest piece read is far from the view now";
  testing_support::spin(100);
  saveScreenshot(window, u"chatpanel_long_message_scrolled_back"_s);
  EXPECT_LE(all(row, u"messagePiece"_s).size(), 10);
  // The chat closes: every piece goes with it.
  for (QQuickItem* p : all(row, u"messagePiece"_s)) pieces << p;
  views.clear();
  testing_support::spin(100);
  EXPECT_TRUE(std::all_of(pieces.cbegin(), pieces.cend(), [](const QPointer<QQuickItem>& p) { return p.isNull(); }));
}

TEST_F(ChatViews, AfterASendTheNewMessageIsWholeOnScreen) {
  const auto me = person("lumo-502", "Taras");
  const auto client = person("c", "Maria");
  ChatFeed feed(me, client);
  const QDateTime base = QDateTime::currentDateTime().addSecs(-7200);
  for (int i = 0; i < 30; ++i)
    feed.add(i % 2 ? client : me, u"an earlier message %1, long enough to wrap at this width of the window"_s.arg(i), base.addSecs(i * 60));
  QQuickItem* view = showFeed(feed, R"(
    attachAction: function() {}
    sendAction: function(message, field) { feed.send(message.text) }
)");
  ASSERT_TRUE(view);
  QQuickItem* listView = find(u"messageListView"_s);
  ASSERT_TRUE(listView);
  testing_support::spin(300);
  for (const QString& answer : {u"Good afternoon! Let me check\nthe parcel for you,\nit will take a minute."_s,
                                u"Found it: the parcel is at the post office in Kyiv and waits for you there until Friday"_s}) {
    view->setProperty("text", answer);
    click(find(u"chatSendButton"_s));
    const QString id = QString::number(feed.next);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = findVisible(window, u"message_id:"_s + id)) != nullptr; }, 5000));
    // Its bubble and its time line are inside the list, and stay there.
    auto bottomInside = [&] {
      QQuickItem* time = findVisible(row, u"messageTime"_s);
      if (!time) return false;
      const QPointF bottom = time->mapToItem(listView, QPointF(0, time->height()));
      const QPointF top = findVisible(row, u"bubble"_s)->mapToItem(listView, QPointF(0, 0));
      return bottom.y() <= listView->height() + 0.5 && top.y() >= 0;
    };
    EXPECT_TRUE(waitUntil(bottomInside, 5000)) << answer.toStdString();
    testing_support::spin(400);
    EXPECT_TRUE(bottomInside()) << answer.toStdString();
  }
  shoot(u"after_send"_s);
}

TEST_F(ChatViews, ABrowsersPictureDragAddsAFileAndARefusedDragLeavesNoOverlay) {
  QQuickItem* region = load(R"(
import Voxline.MessengerDialogChat
DropRegion {
    id: r
    property var urls: []
    property var bytes: null
    property string format: ""
    property int drops: 0
    onFilesDropped: (urls, bytes, format) => { r.urls = urls; r.bytes = bytes; r.format = format; ++r.drops }
    Rectangle { anchors.fill: parent; color: "white" }
}
)");
  ASSERT_TRUE(region);
  // A browser's drag: the picture's web address, the page's markup and the picture.
  QImage img(48, 32, QImage::Format_RGB32);
  img.fill(QColor(u"#59B75C"_s));
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  {
    QMimeData browser;
    browser.setUrls({QUrl(u"https://shop.example.com/images/cat.png"_s)});
    browser.setHtml(u"<img src=\"https://shop.example.com/images/cat.png\">"_s);
    browser.setData(u"image/png"_s, png);
    testing_support::dragOver(window, region, &browser, true);
  }
  ASSERT_TRUE(waitUntil([&] { return region->property("drops").toInt() == 1; }, 5000));
  const QList<PlatformFile> files = MessengerDialogChatViewModel::droppedFiles(
      region->property("urls").toList(), region->property("bytes").toByteArray(), region->property("format").toString());
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(QRegularExpression(u"^dropped_image_\\d{13}_0\\.png$"_s).match(files[0].name).hasMatch()) << files[0].name.toStdString();
  EXPECT_FALSE(files[0].path);
  EXPECT_EQ(files[0].bytes.value_or(QByteArray()), png);
  EXPECT_FALSE(find(u"dropOverlay"_s));

  // A drag of something no chat takes is refused and leaves nothing over the chat.
  {
    QMimeData odd;
    odd.setData(u"application/x-unknown-thing"_s, "bytes");
    const QPoint at = region->mapToScene(QPointF(region->width() / 2, region->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &odd, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    testing_support::spin(100);
    EXPECT_FALSE(find(u"dropOverlay"_s));
    EXPECT_FALSE(enter.isAccepted());
  }
  testing_support::spin(100);
  EXPECT_FALSE(find(u"dropOverlay"_s));
  EXPECT_EQ(region->property("drops").toInt(), 1);
  views.clear();
}

#include "chat_panel_test.moc"
