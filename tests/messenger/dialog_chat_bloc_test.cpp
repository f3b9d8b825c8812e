// The dialog chat's state machine against the local service: the newest
// page, push events, the catch-up, older pages, sending, files, templates,
// closing and transferring, the phone request and the CRM lookup.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>

#include "bloc/messenger_dialog_chat/messenger_dialog_chat_bloc.h"
#include "i18n/i18n.h"
#include "data_providers/inside_info_api_data_provider.h"
#include "data_providers/media/media_data_provider.h"
#include "data_providers/settings_data_provider.h"
#include "messenger_suite.h"
#include "repositories/events_repository.h"
#include "repositories/inside_info_repository.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "repositories/user_repository.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

class DialogChatBlocTest : public MessengerSuite {
 protected:
  void SetUp() override {
    MessengerSuite::SetUp();
    signIn(u"lumo-501"_s);
    api = std::make_unique<MessengerAPIRepository>(users, std::make_shared<MessengerAPIDataProvider>());
    media = std::make_unique<MediaRepository>(users, MediaDataProvider::create());
    events = std::make_unique<EventsRepository>(users);
    userRepo = std::make_unique<UserRepository>(users);
    insideInfo = std::make_unique<InsideInfoRepository>(users, std::make_shared<SettingsDataProvider>(store),
                                                        std::make_shared<InsideInfoAPIDataProvider>(),
                                                        std::make_shared<MiniCrmAPIDataProvider>());
  }
  // The demo accounts' mini-CRM tokens; taras.demo's project has the CRM integration.
  void signIn(std::optional<QString> lumoId, bool crm = false) {
    MessengerSuite::signIn(lumoId);
    User u = *users->getUser();
    u.apiToken = crm ? u"local-minicrm-token-taras"_s : u"local-minicrm-token"_s;
    if (crm) {
      u.userId = 502;
      u.staffId = 7002;
      u.kongAuthKey = u"local-kong-1001-taras"_s;
      u.crmIntegrationExists = true;
      u.crmIntegrationEnabled = true;
    }
    users->setUser(u);
  }
  void TearDown() override {
    if (bloc) {
      QPointer<MessengerDialogChatBloc> gone(bloc);
      bloc->dispose();
      EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }, 10000)) << "the machine was not released";
      bloc = nullptr;
    }
    testing_support::run(events->dispose());
  }
  MessengerDialogChatBloc* make(const QString& dialogId, const QString& integration = u"telegram"_s,
                                const QString& phone = {}) {
    bloc = new MessengerDialogChatBloc(dialogId, phone, messengerIntegrationFromString(integration), *userRepo, *api,
                                       *media, *events, *api, *insideInfo);
    sub = bloc->presentationStream().listen([this](const MessengerDialogChatBloc::PresentationPtr& e) {
      if (auto s = std::dynamic_pointer_cast<const MessengerDialogSnackBarEvent>(e)) snacks << s->message;
      if (auto u = std::dynamic_pointer_cast<const MessengerDialogUnsentTextEvent>(e)) unsent << u->text;
      if (std::dynamic_pointer_cast<const MessengerDialogShowMediaPopupEvent>(e)) ++popups;
    });
    return bloc;
  }
  MessengerDialogChatBloc* start(const QString& dialogId, const QString& integration = u"telegram"_s) {
    make(dialogId, integration);
    bloc->add<MessengerDialogStartEvent>();
    EXPECT_TRUE(waitUntil([&] {
      return loaded() && !loaded()->dialog.messages.isEmpty() && loaded()->chatMessages.size() == loaded()->dialog.messages.size();
    }, 15000));
    return bloc;
  }
  std::shared_ptr<const MessengerDialogChatLoadedState> loaded() const {
    return bloc ? bloc->stateAs<MessengerDialogChatLoadedState>() : nullptr;
  }
  static int countText(const QList<MessengerDialogChatMessage>& list, const QString& text) {
    return int(std::count_if(list.begin(), list.end(), [&](const auto& m) { return m.text == text; }));
  }
  static int countText(const QList<ChatMessage>& list, const QString& text) {
    return int(std::count_if(list.begin(), list.end(), [&](const auto& m) { return m.text == text; }));
  }
  // A client message written into a dialog through the control interface.
  json clientWrites(const QString& dialogId, const QString& text, const json& files = nullptr) {
    json body = {{"kind", "message"}, {"dialogId", dialogId.toStdString()}, {"text", text.toStdString()}};
    if (!files.is_null()) body["files"] = files;
    return service->control("POST", u"messenger/event"_s, body);
  }
  static QString frameOf(const QString& dialogId, const json& message) {
    json f = {{"eventid", "message_from_lumo"},
              {"text", {{"dialog_id", dialogId.toStdString()}, {"lastMessage", json::array({message})}, {"client", ""}}}};
    return QString::fromStdString(f.dump());
  }
  // The newest page as the service would answer it now: a stale answer for a delayed request.
  json pageNow(const QString& dialogId) {
    const json st = service->control("GET", u"messenger/state"_s);
    for (const json& d : st["dialogs"]) {
      if (d.value("id", "") != dialogId.toStdString()) continue;
      const json& msgs = d["messages"];
      json page = json::array();
      for (qsizetype i = qsizetype(msgs.size()) - 1; i >= 0 && page.size() < 25; --i) page.push_back(msgs[size_t(i)]);
      return {{"messages", page}, {"client", d.value("client", json(""))}, {"fio", d.value("fio", json(""))},
              {"phone", d.value("phone", json(""))}, {"smsNumber", d.value("smsNumber", json())},
              {"needIntroduce", d.value("needIntroduce", false)}, {"isLastMessages", msgs.size() <= 25}};
    }
    return {};
  }
  // The service's messages of a dialog that a chat shows (system messages are not), newest first.
  QStringList storedIdsNewestFirst(const QString& dialogId) {
    const json st = service->control("GET", u"messenger/state"_s);
    QStringList ids;
    for (const json& d : st["dialogs"])
      if (d.value("id", "") == dialogId.toStdString())
        for (const json& m : d["messages"])
          if (!m.value("system", false)) ids.prepend(QString::fromStdString(m["message_id"].dump()).remove(u'"'));
    return ids;
  }
  static QStringList idsOf(const QList<MessengerDialogChatMessage>& list) {
    QStringList ids;
    for (const auto& m : list) ids << m.id;
    return ids;
  }
  // Every handler has ended but the chat list's forwarding.
  bool settled() const { return bloc && bloc->activeHandlers() == 1; }
  // Returns once the client itself has taken the messenger channel's acceptance: a machine
  // made afterwards sees no late "connected" (each one starts a catch-up, a page request of
  // its own that a test counting page requests would take for another).
  void connectEvents() {
    events->provider().setup(*users->getUser());
    EventsWebSocketChannel* channel = events->provider().messengerChannel();
    ASSERT_NE(channel, nullptr);
    bool accepted = false;
    const QMetaObject::Connection c = QObject::connect(channel, &EventsWebSocketChannel::connected, [&] { accepted = true; });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(c); });
    testing_support::run(events->connect());
    ASSERT_TRUE(waitUntil([&] { return accepted; }, 10000));
    ASSERT_TRUE(waitUntil([&] {
      const json open = service->control("GET", u"ws"_s);
      return open.dump().find("chat") != std::string::npos;
    }, 10000));
  }

  std::unique_ptr<MessengerAPIRepository> api;
  std::unique_ptr<MediaRepository> media;
  std::unique_ptr<EventsRepository> events;
  std::unique_ptr<UserRepository> userRepo;
  std::unique_ptr<InsideInfoRepository> insideInfo;
  MessengerDialogChatBloc* bloc = nullptr;
  MediaStreamValues noStates;  // the service keeps the map it was handed
  vx::Subscription sub;
  QStringList snacks;
  QStringList unsent;
  int popups = 0;
};

TEST_F(DialogChatBlocTest, StartShowsTheNewestPageAndAUserWithoutMessengerIdGetsTheError) {
  start(u"d-1001"_s);
  const auto s = loaded();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->dialog.messages.isEmpty());
  EXPECT_EQ(s->chatMessages.size(), s->dialog.messages.size());
  EXPECT_EQ(s->dialog.fio, u"Maria Kovalenko"_s);
  EXPECT_EQ(s->user->id, u"lumo-501"_s);
  // The CRM lookup ran without a CRM integration: the mini-CRM was asked for the page's phone.
  EXPECT_TRUE(waitUntil([&] { return loaded() && loaded()->dialog.phone == u"+380501112233"_s; }));

  bloc->dispose();
  bloc = nullptr;
  signIn(std::nullopt);
  make(u"d-1001"_s);
  bloc->add<MessengerDialogStartEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatErrorState>(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
  // A reload fails the same way.
  snacks.clear();
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }, 10000));
  EXPECT_TRUE(bloc->stateIs<MessengerDialogChatErrorState>());
}

// A message that reaches the chat twice (a push and the catch-up, or a push
// repeated) shows once; the screen's own text is not doubled by its echo.
TEST_F(DialogChatBlocTest, PushedMessagesShowOnceAndOwnEchoIsNotAddedAgain) {
  connectEvents();
  start(u"d-1001"_s);
  const json answer = clientWrites(u"d-1001"_s, u"Is anyone there?"_s);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"Is anyone there?"_s) == 1; }, 10000));
  EXPECT_EQ(loaded()->chatMessages.first().text, u"Is anyone there?"_s);
  // The same frame again.
  events->onData(frameOf(u"d-1001"_s, answer["message"]));
  testing_support::spin(200);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Is anyone there?"_s), 1);
  EXPECT_EQ(countText(loaded()->chatMessages, u"Is anyone there?"_s), 1);

  // Sent here: the echo shows as typed, the service gets it trimmed, its echo is dropped.
  bloc->add<MessengerDialogSendTextMessageEvent>(u"  Yes, I am here"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"sendMessage"_s).empty(); }, 10000));
  EXPECT_EQ(sent(u"sendMessage"_s).back()["params"]["msg"], "Yes, I am here");
  EXPECT_EQ(sent(u"sendMessage"_s).back()["params"]["dialogSessionId"], bloc->dialogSessionId().toStdString());
  ASSERT_TRUE(waitUntil([&] {
    return countText(loaded()->chatMessages, u"Yes, I am here"_s) + countText(loaded()->chatMessages, u"  Yes, I am here"_s) == 1;
  }));
  testing_support::spin(500);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Yes, I am here"_s) +
                countText(loaded()->dialog.messages, u"  Yes, I am here"_s), 1);
  // A space-only text sends nothing.
  const auto before = sent(u"sendMessage"_s).size();
  bloc->add<MessengerDialogSendTextMessageEvent>(u"   "_s);
  testing_support::spin(200);
  EXPECT_EQ(sent(u"sendMessage"_s).size(), before);
}

TEST_F(DialogChatBlocTest, CatchUpAfterALostConnectionShowsEachMessageOnce) {
  connectEvents();
  start(u"d-1001"_s);
  const auto oldCount = loaded()->dialog.messages.size();
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  const json first = clientWrites(u"d-1001"_s, u"First while away"_s);
  clientWrites(u"d-1001"_s, u"Second while away"_s);
  testing_support::spin(200);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"First while away"_s), 0);
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  bloc->add<MessengerDialogUpdate>();
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.messages.size() == oldCount + 2; }, 10000));
  EXPECT_EQ(loaded()->dialog.messages[0].text, u"Second while away"_s);
  EXPECT_EQ(loaded()->dialog.messages[1].text, u"First while away"_s);
  // The push of one of them arrives late: still once.
  events->onData(frameOf(u"d-1001"_s, first["message"]));
  testing_support::spin(300);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"First while away"_s), 1);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"First while away"_s) == 1; }));
  // Nothing new: no change.
  const auto states = loaded();
  bloc->add<MessengerDialogUpdate>();
  testing_support::spin(500);
  EXPECT_EQ(loaded(), states);
}

TEST_F(DialogChatBlocTest, CrmLookupWithTheProjectsCrmIntegrationGivesLinksAndName) {
  signIn(u"lumo-502"_s, true);
  make(u"d-1005"_s, u"viber"_s, u"+380931234567"_s);
  bloc->add<MessengerDialogStartEvent>();
  ASSERT_TRUE(waitUntil([&] { return loaded() && loaded()->crmEntity.has_value(); }, 15000));
  EXPECT_FALSE(loaded()->crmEntity->isEmpty());
  EXPECT_FALSE(sent(u"getCallerDataFromCRM"_s).empty());
  EXPECT_FALSE(loaded()->dialog.fio.isEmpty());
  EXPECT_FALSE(loaded()->clientMiniCrm.has_value());
  EXPECT_FALSE(snacks.contains(u"Failed to load CRM data"_s));
}

TEST_F(DialogChatBlocTest, OlderPagesPageInAndKeepTheNameTheCrmSet) {
  signIn(u"lumo-502"_s);
  start(u"d-1006"_s);
  const auto first = loaded()->dialog.messages.size();
  EXPECT_LE(first, 25);
  EXPECT_FALSE(loaded()->dialog.isLastMessages);
  // The lookup of the start has finished (only the chat list's forwarding runs).
  ASSERT_TRUE(waitUntil([&] { return bloc->activeHandlers() == 1; }, 10000));
  bloc->add<_MessengerDialogCrmDataEvent>(CRMEntities{}, u"Kateryna (CRM)"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.fio == u"Kateryna (CRM)"_s; }));
  vx::Promise<bool> done;
  bloc->add<MessengerDialogLoadMoreEvent>(loaded()->dialog.messages.last().id, done);
  ASSERT_TRUE(waitUntil([&] { return done.isSettled(); }, 10000));
  EXPECT_GT(loaded()->dialog.messages.size(), first);
  EXPECT_EQ(loaded()->dialog.fio, u"Kateryna (CRM)"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded()->chatMessages.size() == loaded()->dialog.messages.size(); }));
  QSet<QString> ids;
  for (const auto& m : loaded()->dialog.messages) ids.insert(m.id);
  EXPECT_EQ(ids.size(), loaded()->dialog.messages.size());
}

// A failed send ends in a visible error with the typed text given back,
// also when a template is in use (its send is not awaited).
TEST_F(DialogChatBlocTest, FailedSendsAreReportedAndGiveTheTextBack) {
  start(u"d-1001"_s);
  service->control("POST", u"messenger/options"_s, {{"sendAnswer", false}});
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Will not go"_s);
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"Failed to send message"_s); }, 10000));
  EXPECT_EQ(unsent, QStringList{u"Will not go"_s});
  // The reload drops the echo.
  ASSERT_TRUE(waitUntil([&] { return loaded() && countText(loaded()->dialog.messages, u"Will not go"_s) == 0; }, 10000));

  snacks.clear();
  unsent.clear();
  bloc->add<MessengerDialogUseTemplatesEvent>(true);
  ASSERT_TRUE(waitUntil([&] { return loaded() && loaded()->isUsingTemplates; }, 10000));
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Hello! How can I help?"_s);
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"Failed to send message"_s); }, 10000));
  EXPECT_EQ(unsent, QStringList{u"Hello! How can I help?"_s});
}

// Refused close or transfer: back to the dialog with an alert, never a spinner for good.
TEST_F(DialogChatBlocTest, CloseAndTransferRefusedReturnToTheDialogAndAcceptedEndIt) {
  start(u"d-1001"_s);
  service->control("POST", u"messenger/options"_s, {{"closeAnswer", false}, {"transferAnswer", false}});
  bloc->add<MessengerDialogCloseDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"The dialog could not be closed"_s); }, 10000));
  EXPECT_TRUE(loaded());
  bloc->add<MessengerDialogTransferDialogEvent>(u"d-1001"_s, u"lumo-502"_s, u"Please take it"_s);
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"The dialog could not be transferred"_s); }, 10000));
  EXPECT_TRUE(loaded());

  service->control("POST", u"messenger/options"_s, {{"closeAnswer", true}, {"transferAnswer", true}});
  bloc->add<MessengerDialogTransferDialogEvent>(u"d-1001"_s, u"lumo-502"_s, u"Please take it"_s);
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatUpdateState>(); }, 10000));
  EXPECT_TRUE(bloc->stateAs<MessengerDialogChatUpdateState>()->isTransferred);
  const json state = service->control("GET", u"messenger/state"_s);
  ASSERT_FALSE(state["transfers"].empty());
  EXPECT_EQ(state["transfers"].back()["toManagerId"], "lumo-502");
  EXPECT_EQ(state["transfers"].back()["message"], "Please take it");

  bloc->dispose();
  bloc = nullptr;
  service->reset();
  start(u"d-1001"_s);
  bloc->add<MessengerDialogCloseDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatUpdateState>(); }, 10000));
  EXPECT_FALSE(bloc->stateAs<MessengerDialogChatUpdateState>()->isTransferred);
  EXPECT_FALSE(service->control("GET", u"messenger/state"_s)["closes"].empty());
}

// Files: the channel's own set decides (a messenger dialog takes the narrow
// one, also for dropped files); the echoes keep their order while they upload.
TEST_F(DialogChatBlocTest, FilesAreCheckedByTheChannelAndSentInOrder) {
  QTemporaryDir files;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(files.path() + u"/"_s + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return PlatformFile{f.fileName(), name, qint64(bytes.size()), std::nullopt};
  };
  const PlatformFile zip = write(u"archive.zip"_s, "PK\x03\x04 zip");
  const PlatformFile exe = write(u"tool.exe"_s, "MZ");
  const PlatformFile png = write(u"picture.png"_s, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'p'));
  const PlatformFile pdf = write(u"terms.pdf"_s, "%PDF-1.4 terms");

  // Facebook Messenger: narrow set, no zip; nothing selected, no popup.
  start(u"d-1001"_s, u"facebookMessenger"_s);
  bloc->add<MessengerDialogFilesAddedEvent>(QList<PlatformFile>{zip, exe}, std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return snacks.size() == 2; }));
  EXPECT_EQ(snacks, QStringList({u"Unsupported file format"_s, u"Unsupported file format"_s}));
  EXPECT_TRUE(loaded()->files.isEmpty());
  EXPECT_EQ(popups, 0);
  bloc->dispose();
  bloc = nullptr;

  // Telegram: the zip goes; twelve files keep ten.
  snacks.clear();
  start(u"d-1001"_s);
  QList<PlatformFile> many;
  for (int i = 0; i < 12; ++i) many << pdf;
  bloc->add<MessengerDialogFilesAddedEvent>(many, AttachmentsType::files);
  ASSERT_TRUE(waitUntil([&] { return loaded()->files.size() == 10; }));
  EXPECT_TRUE(snacks.contains(u"Files count limit exceeded"_s));
  EXPECT_EQ(popups, 1);
  bloc->add<MessengerDialogFileRemovedEvent>(15);
  bloc->add<MessengerDialogMediaPopupClosedEvent>();
  ASSERT_TRUE(waitUntil([&] { return loaded()->files.isEmpty() && !loaded()->attachmentsType; }));

  // A picture and a document: two echoes, the document's newest, uploaded to the storage.
  const auto before = loaded()->dialog.messages.size();
  bloc->add<MessengerDialogSendMediaMessageEvent>(QList<PlatformFile>{png, pdf});
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.messages.size() == before + 2; }, 10000));
  const auto s = loaded();
  ASSERT_TRUE(s->dialog.messages[0].media && s->dialog.messages[1].media);
  EXPECT_EQ(s->dialog.messages[0].media->first().fileName, u"terms.pdf"_s);
  EXPECT_EQ(s->dialog.messages[1].media->first().fileName, u"picture.png"_s);
  // The panel's order is the list's order, before and after the uploads' progress rebuilds it.
  auto panelOrder = [&] {
    QStringList names;
    for (int i = 0; i < 2 && i < loaded()->chatMessages.size(); ++i) {
      const auto& m = loaded()->chatMessages[i];
      names << (m.medias && !m.medias->isEmpty() ? m.medias->first().fileName : m.text);
    }
    return names;
  };
  EXPECT_EQ(panelOrder(), QStringList({u"terms.pdf"_s, u"picture.png"_s}));
  // A transfer-state map that does not know the new files yet (one the pipeline sent
  // before it took them) leaves their tiles, not two empty rows.
  bloc->chatListService()->_dataHandler(noStates);
  EXPECT_EQ(panelOrder(), QStringList({u"terms.pdf"_s, u"picture.png"_s}));
  const QString pdfId = s->dialog.messages[0].media->first().id;
  ASSERT_TRUE(waitUntil([&] {
    try {
      const json stored = service->control("GET", u"media/stored?id="_s + pdfId);
      return stored.is_object() && stored.value("size", 0) == pdf.size;
    } catch (const std::exception&) {
      return false;  // not stored yet
    }
  }, 20000));
  testing_support::spin(300);
  EXPECT_EQ(panelOrder(), QStringList({u"terms.pdf"_s, u"picture.png"_s}));
  EXPECT_TRUE(loaded()->files.isEmpty());
}

TEST_F(DialogChatBlocTest, TemplatesLoadingStaysOnAcrossChatListPublications) {
  start(u"d-1001"_s);
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getProjectTemplates"}, {"delayMs", 1500}, {"times", 1}});
  bloc->add<MessengerDialogLoadTemplatesEvent>();
  ASSERT_TRUE(waitUntil([&] { return loaded()->isLoadingTemplates; }));
  // A transfer-state map republishes the chat list meanwhile.
  bloc->chatListService()->_dataHandler(noStates);
  testing_support::spin(100);
  EXPECT_TRUE(loaded()->isLoadingTemplates);
  ASSERT_TRUE(waitUntil([&] { return !loaded()->isLoadingTemplates; }, 10000));
  const DialogTemplateResponse t = loaded()->templates;
  ASSERT_FALSE(t.templates.isEmpty());
  EXPECT_TRUE(t.languagesList.contains(u"uk"_s));
  EXPECT_TRUE(t.languagesList.contains(u"en"_s));

  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getProjectTemplates"}, {"error", {{"code", -32603}, {"message", "Internal error"}}}, {"times", 1}});
  bloc->add<MessengerDialogLoadTemplatesEvent>();
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"Failed to load templates"_s); }, 10000));
  EXPECT_FALSE(loaded()->isLoadingTemplates);
  EXPECT_EQ(loaded()->templates, t);
}

// The phone request's echo survives the transfer-state rebuilds and gives
// way to the service's own message when it arrives.
TEST_F(DialogChatBlocTest, PhoneRequestEchoStaysUntilTheRealMessageReplacesIt) {
  start(u"d-1001"_s);
  const QString text = RequestPhoneNumberOptions::getMessage(u"English"_s);
  bloc->add<MessengerDialogRequestPhoneNumberEvent>(text);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"requestPhoneNumber"_s).empty(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, text) == 1; }));
  bloc->chatListService()->_dataHandler(noStates);
  testing_support::spin(50);
  EXPECT_EQ(countText(loaded()->chatMessages, text), 1);
  // The service's copy (it came on the chat channel; here handed over as a frame).
  const json msgs = service->control("GET", u"messenger/state"_s);
  json real;
  for (const json& d : msgs["dialogs"])
    if (d["id"] == "d-1001") real = d["messages"].back();
  ASSERT_EQ(real["text"], text.toStdString());
  events->onData(frameOf(u"d-1001"_s, real));
  ASSERT_TRUE(waitUntil([&] {
    const auto& list = loaded()->dialog.messages;
    return !list.isEmpty() && list.first().id == QString::number(real["message_id"].get<int>());
  }, 10000));
  EXPECT_EQ(countText(loaded()->dialog.messages, text), 1);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, text) == 1; }));
}

TEST_F(DialogChatBlocTest, ClientMediaDownloadsWithProgressAndCancels) {
  connectEvents();
  start(u"d-1001"_s);
  service->control("POST", u"media/throttle"_s, {{"bytesPerTick", 2048}});
  const QByteArray doc(200 * 1024, 'd');
  clientWrites(u"d-1001"_s, u"The contract"_s,
               json::array({{{"fileName", "contract.pdf"}, {"mimeType", "application/pdf"},
                             {"base64", doc.toBase64().toStdString()}}}));
  auto mediaOf = [&]() -> std::optional<ChatMedia> {
    for (const auto& m : loaded()->chatMessages)
      if (m.medias)
        for (const auto& x : *m.medias)
          if (x.fileName == u"contract.pdf"_s) return x;
    return std::nullopt;
  };
  ASSERT_TRUE(waitUntil([&] { return mediaOf().has_value(); }, 15000));
  EXPECT_TRUE(mediaOf()->needDownload.value_or(false));
  const auto item = mediaOf()->customProperties->value(u"media"_s).value<MessengerDialogMedia>();
  bloc->add<MessengerDialogDownloadFileEvent>(item);
  ASSERT_TRUE(waitUntil([&] { return mediaOf()->isUploading && mediaOf()->progress.value_or(0) > 0; }, 15000));
  bloc->add<MessengerDialogCancelDownloadEvent>(item);
  bloc->add<MessengerDialogCancelDownloadEvent>(item);
  bloc->add<MessengerDialogDownloadFileEvent>(item);  // ignored while cancelling
  ASSERT_TRUE(waitUntil([&] { return !mediaOf()->isUploading; }, 15000));
  EXPECT_TRUE(mediaOf()->needDownload.value_or(false));
  service->control("POST", u"media/throttle"_s, {{"bytesPerTick", 0}});
  // A tap while the cancellation still completes is ignored, so the user taps again until it runs.
  QElapsedTimer tapped;
  tapped.start();
  bloc->add<MessengerDialogDownloadFileEvent>(item);
  // Opens: the whole file is in the dialog's cache folder.
  ASSERT_TRUE(waitUntil([&] {
    const auto m = mediaOf();
    if (m->statusText == u"Download"_s && tapped.elapsed() > 500) {
      bloc->add<MessengerDialogDownloadFileEvent>(item);
      tapped.restart();
    }
    return m->statusText == u"Open"_s && m->url && QFile(*m->url).size() == doc.size();
  }, 30000)) << (mediaOf()->statusText ? mediaOf()->statusText->toStdString() : "") << " "
             << (mediaOf()->url ? mediaOf()->url->toStdString() : "no url");
}

// The status under a file is written in the interface language, also for the
// files already on screen when the language changes (the demo dialog's
// pictures, document, voice and video).
TEST_F(DialogChatBlocTest, FileStatusesFollowALanguageSwitch) {
  start(u"d-1001"_s);
  auto statuses = [&] {
    QStringList out;
    for (const auto& m : loaded()->chatMessages)
      if (m.medias)
        for (const auto& x : *m.medias)
          if (x.statusText) out << *x.statusText;  // a GIF link has none
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return statuses().size() >= 4; }, 15000))
      << statuses().join(u", "_s).toStdString();
  const QStringList english = statuses();
  auto& translations = i18n::Translations::instance();
  const auto back = qScopeGuard([&] { translations.setLanguage(u"en"_s); });
  for (const char* language : {"uk", "pl", "en"}) {
    ASSERT_TRUE(translations.setLanguage(QString::fromLatin1(language)));
    QStringList expected;
    for (const QString& text : english) expected << translations.translate(text);
    if (qstrcmp(language, "en") != 0) {
      ASSERT_NE(expected, english) << language;
    }
    EXPECT_TRUE(waitUntil([&] { return statuses() == expected; }, 10000))
        << language << ": " << statuses().join(u", "_s).toStdString() << " instead of " << expected.join(u", "_s).toStdString();
  }
}

// A reload whose page was read before a client's push and the manager's own send were stored:
// both stay on screen (the own text's push is dropped on purpose), and the next page answers
// the echo, so each shows once.
TEST_F(DialogChatBlocTest, AReloadKeepsThePushAndTheSendThatCameDuringIt) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  const auto pagesBefore = sent(u"getClientHistoryMessages"_s).size();
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"result", pageNow(u"d-1001"_s)},
                    {"delayMs", 2500}, {"times", 1}});
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"getClientHistoryMessages"_s).size() == pagesBefore + 1; }, 10000));
  clientWrites(u"d-1001"_s, u"Pushed during the reload"_s);
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Sent during the reload"_s);
  ASSERT_TRUE(waitUntil([&] {
    return countText(loaded()->dialog.messages, u"Pushed during the reload"_s) == 1 &&
           countText(loaded()->dialog.messages, u"Sent during the reload"_s) == 1;
  }, 10000));
  ASSERT_TRUE(waitUntil([&] { return sent(u"getClientHistoryMessages"_s).size() == pagesBefore + 1 && settled(); }, 15000));
  testing_support::spin(300);
  for (const QString& text : {u"Pushed during the reload"_s, u"Sent during the reload"_s}) {
    EXPECT_EQ(countText(loaded()->dialog.messages, text), 1) << text.toStdString();
    EXPECT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, text) == 1; })) << text.toStdString();
  }
  // The next page holds both: the echo gives way to the stored message, nothing doubles.
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"getClientHistoryMessages"_s).size() == pagesBefore + 2; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  testing_support::spin(300);
  EXPECT_EQ(idsOf(loaded()->dialog.messages), storedIdsNewestFirst(u"d-1001"_s).mid(0, loaded()->dialog.messages.size()));
  for (const QString& text : {u"Pushed during the reload"_s, u"Sent during the reload"_s})
    EXPECT_EQ(countText(loaded()->dialog.messages, text), 1) << text.toStdString();
}

// An older page asked for before a catch-up that replaced the history (more new messages than
// a page) answers after it: it does not go on from the bottom of the new history.
TEST_F(DialogChatBlocTest, AnOlderPageAnsweredAfterTheHistoryWasReplacedLeavesNoHole) {
  signIn(u"lumo-502"_s);
  connectEvents();
  start(u"d-1006"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  const auto pagesBefore = sent(u"getClientHistoryMessages"_s).size();
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"delayMs", 3000}, {"times", 1}});
  vx::Promise<bool> done;
  bloc->add<MessengerDialogLoadMoreEvent>(loaded()->dialog.messages.last().id, done);
  ASSERT_TRUE(waitUntil([&] { return sent(u"getClientHistoryMessages"_s).size() == pagesBefore + 1; }, 10000));
  // Thirty messages while the chat channel is away, then the catch-up.
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  for (int i = 0; i < 30; ++i) clientWrites(u"d-1006"_s, u"Away %1"_s.arg(i));
  bloc->add<MessengerDialogUpdate>();
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.messages.first().text == u"Away 29"_s; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return done.isSettled(); }, 15000));
  testing_support::spin(300);
  // The list is an unbroken run of the newest stored messages.
  const QStringList stored = storedIdsNewestFirst(u"d-1006"_s);
  EXPECT_EQ(idsOf(loaded()->dialog.messages), stored.mid(0, loaded()->dialog.messages.size()));
  // The next page goes on from the new oldest message, without a hole.
  vx::Promise<bool> next;
  bloc->add<MessengerDialogLoadMoreEvent>(loaded()->dialog.messages.last().id, next);
  ASSERT_TRUE(waitUntil([&] { return next.isSettled(); }, 10000));
  EXPECT_EQ(idsOf(loaded()->dialog.messages), stored.mid(0, loaded()->dialog.messages.size()));
  EXPECT_GT(loaded()->dialog.messages.size(), 25);
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
}

// The messenger channel drops and comes back while the internet stays up: the messages written
// meanwhile are caught up, and the name the CRM gave stays.
TEST_F(DialogChatBlocTest, AChannelReconnectCatchesUpAndKeepsTheCrmName) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  bloc->add<_MessengerDialogCrmDataEvent>(CRMEntities{}, u"Maria K. (CRM)"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.fio == u"Maria K. (CRM)"_s; }));
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  clientWrites(u"d-1001"_s, u"Written while the channel was down"_s);
  clientWrites(u"d-1001"_s, u"And one more"_s);
  testing_support::spin(300);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"And one more"_s), 0);
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  ASSERT_TRUE(waitUntil([&] {
    return countText(loaded()->dialog.messages, u"And one more"_s) == 1 &&
           countText(loaded()->dialog.messages, u"Written while the channel was down"_s) == 1;
  }, 20000));
  EXPECT_EQ(loaded()->dialog.messages.first().text, u"And one more"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(loaded()->dialog.fio, u"Maria K. (CRM)"_s);
  EXPECT_EQ(loaded()->dialog.phone, u"+380501112233"_s);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"And one more"_s) == 1; }));
}

// A refused close: pushes that came while it was asked are not lost.
TEST_F(DialogChatBlocTest, ARefusedCloseBringsThePushesOfMeanwhile) {
  connectEvents();
  start(u"d-1001"_s);
  service->control("POST", u"messenger/options"_s, {{"closeAnswer", false}});
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "closeDialog"}, {"delayMs", 2000}, {"times", 1}});
  bloc->add<MessengerDialogCloseDialogEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatLoadingState>(); }, 10000));
  clientWrites(u"d-1001"_s, u"Wait, one more question"_s);
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"The dialog could not be closed"_s); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return loaded() && countText(loaded()->dialog.messages, u"Wait, one more question"_s) == 1; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"Wait, one more question"_s) == 1; }));
}

// Two lookups finish out of order: the phone pushed later stays, not the page's it began from.
TEST_F(DialogChatBlocTest, CrmLookupsFinishingOutOfOrderKeepTheNewestPhone) {
  // A mini-CRM token first, so that only the first lookup's own request is slow.
  testing_support::run(api->getClientsList(u"+380"_s));
  service->addRule({{"path", "/minicrm/*"}, {"delayMs", 2500}, {"times", 1}});
  start(u"d-1001"_s);
  ASSERT_EQ(loaded()->dialog.phone, u"+380501112233"_s);
  json frame = {{"eventid", "receivedPhoneNumber"}, {"text", {{"dialog_id", "d-1001"}, {"phone", "+380671112233"}}}};
  events->onData(QString::fromStdString(frame.dump()));
  ASSERT_TRUE(waitUntil([&] { return loaded()->dialog.phone == u"+380671112233"_s; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 15000));
  testing_support::spin(300);
  EXPECT_EQ(loaded()->dialog.phone, u"+380671112233"_s);
  // A later reload keeps the pushed phone too.
  bloc->add<MessengerDialogLoadEvent>();
  testing_support::spin(200);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(loaded()->dialog.phone, u"+380671112233"_s);
}

// A catch-up while a text that equals an older manager message is still being sent: the
// older message does not answer the new echo, which stays.
TEST_F(DialogChatBlocTest, ACatchUpKeepsAPendingEchoWhoseTextAnOlderMessageHas) {
  start(u"d-1001"_s);
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Thank you"_s);
  ASSERT_TRUE(waitUntil([&] { return sent(u"sendMessage"_s).size() == 1; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  testing_support::spin(200);
  ASSERT_EQ(countText(loaded()->dialog.messages, u"Thank you"_s), 1);
  // The same words again; their answer is slow.
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 2500}, {"times", 1}});
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Thank you"_s);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->dialog.messages, u"Thank you"_s) == 2; }, 10000));
  bloc->add<MessengerDialogUpdate>();
  ASSERT_TRUE(waitUntil([&] { return sent(u"sendMessage"_s).size() == 2; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 15000));
  testing_support::spin(300);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Thank you"_s), 2);
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"Thank you"_s) == 2; }));
  // Once stored, a reload shows the two as the service has them.
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  testing_support::spin(300);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Thank you"_s), 2);
  EXPECT_EQ(idsOf(loaded()->dialog.messages), storedIdsNewestFirst(u"d-1001"_s).mid(0, loaded()->dialog.messages.size()));
}

// Files whose copy crosses a change of state are not dropped without a word.
TEST_F(DialogChatBlocTest, FilesWhoseSendCrossesAReloadAreReported) {
  QTemporaryDir files;
  QFile f(files.path() + u"/terms.pdf"_s);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4 terms");
  f.close();
  const PlatformFile pdf{f.fileName(), u"terms.pdf"_s, 14, std::nullopt};
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getMediaUploadUrl"}, {"delayMs", 1500}, {"times", 1}});
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"delayMs", 3000}, {"times", 1}});
  bloc->add<MessengerDialogSendMediaMessageEvent>(QList<PlatformFile>{pdf});
  bloc->add<MessengerDialogLoadEvent>(true);
  ASSERT_TRUE(waitUntil([&] { return snacks.contains(u"The files were not sent. Please attach them again."_s); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return loaded() != nullptr; }, 10000));
}

}  // namespace

namespace {

// Templates in use: the text goes without an echo; another dialog's push ends the templates mode
// (and reloads) before the service has stored the text; the text's own push must still show it.
TEST_F(DialogChatBlocTest, ATemplateSendShowsThroughItsOwnPushAfterAnotherDialogsPush) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  bloc->add<MessengerDialogUseTemplatesEvent>(true);
  ASSERT_TRUE(waitUntil([&] { return loaded() && loaded()->isUsingTemplates && settled(); }, 10000));
  // The service stores the text (and pushes it) only when it answers.
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 1500}, {"times", 1}});
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Our prices are on the site"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"sendMessage"_s).empty(); }, 10000));
  clientWrites(u"d-1002"_s, u"A question in another dialog"_s);
  ASSERT_TRUE(waitUntil([&] { return loaded() && !loaded()->isUsingTemplates; }, 10000));
  ASSERT_TRUE(waitUntil([&] {
    return loaded() && countText(loaded()->dialog.messages, u"Our prices are on the site"_s) == 1 &&
           countText(loaded()->chatMessages, u"Our prices are on the site"_s) == 1;
  }, 10000)) << "the template text the customer got is shown";
  testing_support::spin(500);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Our prices are on the site"_s), 1);
}

// A sent text, then more customer messages than a page while the channel is away: the catch-up's
// page shares nothing with the list. The text shows once, in its place, also after older pages.
TEST_F(DialogChatBlocTest, ASentTextShowsOnceAfterACatchUpWithoutCommonMessagesAndOlderPages) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  bloc->add<MessengerDialogSendTextMessageEvent>(u"I will check and write back"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"sendMessage"_s).empty() && settled(); }, 10000));
  testing_support::spin(300);  // the answer and the own push are in
  ASSERT_EQ(countText(loaded()->dialog.messages, u"I will check and write back"_s), 1);
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  for (int i = 0; i < 30; ++i) clientWrites(u"d-1001"_s, u"Customer line "_s + QString::number(i));
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  // The channel's return catches up by itself.
  ASSERT_TRUE(waitUntil([&] {
    return loaded() && !loaded()->dialog.messages.isEmpty() && loaded()->dialog.messages.first().text == u"Customer line 29"_s;
  }, 20000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(countText(loaded()->dialog.messages, u"I will check and write back"_s), 0)
      << "not at the newest end with a gap: its stored copy is older than the page";
  for (int round = 0; round < 2 && !loaded()->dialog.isLastMessages; ++round) {
    vx::Promise<bool> done;
    bloc->add<MessengerDialogLoadMoreEvent>(loaded()->dialog.messages.last().id, done);
    ASSERT_TRUE(waitUntil([&] { return done.isSettled(); }, 10000));
  }
  ASSERT_TRUE(waitUntil([&] { return loaded()->chatMessages.size() == loaded()->dialog.messages.size(); }, 10000));
  EXPECT_EQ(countText(loaded()->dialog.messages, u"I will check and write back"_s), 1);
  EXPECT_EQ(countText(loaded()->chatMessages, u"I will check and write back"_s), 1);
  // In its place: right after the customer's older messages, before the first line written later.
  const QStringList ids = idsOf(loaded()->dialog.messages);
  const QStringList stored = storedIdsNewestFirst(u"d-1001"_s);
  EXPECT_EQ(ids, stored.mid(0, ids.size()));
}

// The reload after a contact was saved shows Loading; a customer's push while its page is read
// (the page was read before the push) still shows, and so does a text being sent.
TEST_F(DialogChatBlocTest, PushesDuringTheReloadAfterAContactSaveAreKept) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "sendMessage"}, {"delayMs", 2500}, {"times", 1}});
  bloc->add<MessengerDialogSendTextMessageEvent>(u"Saved your number"_s);
  ASSERT_TRUE(waitUntil([&] { return !sent(u"sendMessage"_s).empty(); }, 10000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"result", pageNow(u"d-1001"_s)},
                    {"delayMs", 1500}, {"times", 1}});
  bloc->add<MessengerDialogLoadEvent>(true);
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatLoadingState>(); }, 5000));
  clientWrites(u"d-1001"_s, u"Thank you, and my email?"_s);
  ASSERT_TRUE(waitUntil([&] {
    return loaded() && countText(loaded()->dialog.messages, u"Thank you, and my email?"_s) == 1;
  }, 10000));
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Thank you, and my email?"_s), 1);
  EXPECT_EQ(countText(loaded()->dialog.messages, u"Saved your number"_s), 1) << "the text being sent stays shown";
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"Thank you, and my email?"_s) == 1; }, 10000));
}

// A chat on its error page (the service away) loads again by itself when the event channel is back.
TEST_F(DialogChatBlocTest, AChatOnItsErrorPageLoadsAgainWhenTheChannelIsBack) {
  connectEvents();
  start(u"d-1001"_s);
  ASSERT_TRUE(waitUntil([&] { return settled(); }, 10000));
  service->addRule({{"path", "/rpc/*"}, {"rpcMethod", "getClientHistoryMessages"}, {"status", 503}, {"times", 1}});
  bloc->add<MessengerDialogLoadEvent>();
  ASSERT_TRUE(waitUntil([&] { return bloc->stateIs<MessengerDialogChatErrorState>(); }, 10000));
  service->control("POST", u"ws/hold"_s, {{"channel", "chat"}});
  clientWrites(u"d-1001"_s, u"Are you still there?"_s);
  testing_support::spin(300);
  EXPECT_TRUE(bloc->stateIs<MessengerDialogChatErrorState>());
  service->control("POST", u"ws/release"_s, {{"channel", "chat"}});
  ASSERT_TRUE(waitUntil([&] {
    return loaded() && countText(loaded()->dialog.messages, u"Are you still there?"_s) == 1;
  }, 20000)) << "no tap on Reload";
  ASSERT_TRUE(waitUntil([&] { return countText(loaded()->chatMessages, u"Are you still there?"_s) == 1; }, 10000));
}

}  // namespace
