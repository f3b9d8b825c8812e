// The messenger as a team uses it, with two real clients on one display: a
// customer writes in a new dialog (the local service's control interface);
// Olena takes it from the messenger tab, answers with a text and a picture
// dropped onto the chat, and hands it to Taras with a message; Taras opens
// it, sees her picture (downloaded, byte for byte), answers and closes it.
// Both voxline-client processes have their own data folders and are driven
// through the client's test-automation socket; screenshots of both windows
// are taken at every step.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>

#include "../callscreen/client_process.h"

using testing_support::waitUntil;
using json = nlohmann::ordered_json;

namespace {

using testing_support::ClientProcess;
using testing_support::DemoUser;

class Client : public ClientProcess {
 public:
  Client(const DemoUser& user, const QString& sipServer, const QString& configFile)
      : ClientProcess(user, sipServer, configFile, QStringLiteral("two_clients_messenger")) {}
  int badge() { return ask({{"op", "read"}, {"name", "navigationItem_0"}, {"property", "count"}}).value("value").toInt(-1); }
  bool showsText(const QString& t) { return texts().contains(t); }
  bool clickIn(const QString& within, const QString& name, int timeoutMs = 10000) {
    if (!waitUntil([&] { return ask({{"op", "read"}, {"name", name}, {"within", within}}).value("shown").toBool(); }, timeoutMs))
      return false;
    return ask({{"op", "click"}, {"name", name}, {"within", within}}).value("ok").toBool();
  }
  bool set(const QString& name, const QString& value) {
    return ask({{"op", "set"}, {"name", name}, {"property", "text"}, {"value", value}}).value("ok").toBool();
  }
  // A file of the client's media cache with exactly these bytes (its name is the cache's business).
  QString cachedCopyOf(const QByteArray& bytes) {
    QDirIterator it(homePath() + QStringLiteral("/.cache"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (it.fileInfo().size() != bytes.size()) continue;
      QFile f(path);
      if (f.open(QIODevice::ReadOnly) && f.readAll() == bytes) return path;
    }
    return {};
  }
};

QString sha256(const QByteArray& bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

class TwoClientsMessenger : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(stage.start());
    service = stage.service.get();
    // An empty queue, so that the customer's new dialog is the one to take.
    while (!service->control("GET", "messenger/state")["waiting"].empty())
      service->control("POST", "messenger/event", {{"kind", "taken"}});
    olena = new Client(testing_support::olenaDemo(), stage.kamailio->address(), service->configFile());
    taras = new Client({"taras.demo", "taras-demo-pw", "103", 784, "lumo-502"}, stage.kamailio->address(), service->configFile());
    for (Client* c : {olena, taras}) ASSERT_TRUE(testing_support::onMainPage(*c));
  }
  static void TearDownTestSuite() {
    delete taras;
    taras = nullptr;
    delete olena;
    olena = nullptr;
    service = nullptr;
    stage.stop();
  }
  void TearDown() override {
    if (!HasFailure()) return;
    for (Client* c : {olena, taras}) c->grab(QStringLiteral("two_clients_messenger_failed_") + c->user.sip);
    for (Client* c : {olena, taras}) std::cerr << "---- " << c->user.login.toStdString() << "\n" << c->output().toStdString() << "\n";
  }
  // Screenshots once the windows' transitions have ended (for the eye only, not a proof).
  static void grabBoth(const QString& step) {
    testing_support::spin(800);
    for (Client* c : {olena, taras}) c->grab(QStringLiteral("two_clients_messenger_%1_%2").arg(step, c->user.login.section('.', 0, 0)));
  }
  // Each answer is kept in a local: a loop over a member of a temporary would read a destroyed value.
  static json state() { return service->control("GET", "messenger/state"); }
  static json dialogOf(const QString& id) {
    const json st = state();
    for (const json& d : st["dialogs"])
      if (d.value("id", "") == id.toStdString()) return d;
    return {};
  }
  static bool dialogHasText(const QString& id, const QString& text) {
    const json d = dialogOf(id);
    for (const char* key : {"messages", "history"})
      if (d.contains(key) && d[key].dump().find(text.toStdString()) != std::string::npos) return true;
    return false;
  }

  static inline testing_support::ClientStage stage;
  static inline testing_support::LocalService* service = nullptr;
  static inline Client* olena = nullptr;
  static inline Client* taras = nullptr;
};

TEST_F(TwoClientsMessenger, ACustomerIsAnsweredWithATextAndAPictureHandedOverAndClosedByTheColleague) {
  // Both on their messenger tabs.
  for (Client* c : {olena, taras}) ASSERT_TRUE(c->click("navigationItem_0")) << c->user.login.toStdString();
  for (Client* c : {olena, taras}) ASSERT_TRUE(waitUntil([&] { return c->shown("messengerLoaded"); }, 20000));
  // The badges' first counts are in (both have demo dialogs waiting for their answer).
  for (Client* c : {olena, taras}) ASSERT_TRUE(waitUntil([&] { return c->badge() > 0; }, 20000)) << c->user.login.toStdString();
  testing_support::spin(1000);
  const int before0 = olena->badge(), before1 = taras->badge();

  // 1. A customer writes in a new dialog: both badges count it.
  const json made = service->control("POST", "messenger/event",
                                     {{"kind", "new_dialog"}, {"userName", "ivan_p"}, {"integrationName", "telegram"},
                                      {"fio", "Ivan Petrenko"}, {"phone", ""}, {"googleClientId", "gc-e2e"},
                                      {"text", "Hello, my parcel has not arrived"}});
  const QString dialogId = QString::fromStdString(made.value("dialogId", ""));
  ASSERT_FALSE(dialogId.isEmpty()) << made.dump();
  EXPECT_TRUE(waitUntil([&] { return olena->badge() == before0 + 1; }, 20000)) << olena->badge() << " after " << before0;
  EXPECT_TRUE(waitUntil([&] { return taras->badge() == before1 + 1; }, 20000)) << taras->badge() << " after " << before1;
  EXPECT_TRUE(waitUntil([&] { return olena->text("messengerWaitingCount").contains('1'); }, 20000))
      << olena->text("messengerWaitingCount").toStdString();
  grabBoth("1_new_dialog");

  // 2. Olena takes it and answers with a text and a picture dropped onto the chat.
  ASSERT_TRUE(olena->click("messengerTakeDialog"));
  const QString row = QStringLiteral("dialogRow_") + dialogId;
  if (!waitUntil([&] { return olena->route() == "MessengerDialogChatView"; }, 5000)) {
    ASSERT_TRUE(olena->click(row, 20000)) << olena->shownNames().toStdString();
  }
  ASSERT_TRUE(waitUntil([&] { return olena->route() == "MessengerDialogChatView" && olena->shown("chatView"); }, 20000));
  ASSERT_TRUE(waitUntil([&] { return olena->showsText("Hello, my parcel has not arrived"); }, 20000));
  EXPECT_EQ(olena->text("dialogTitle"), "Ivan Petrenko");
  const QString answer = QStringLiteral("Good afternoon! Let me check the parcel for you.");
  ASSERT_TRUE(olena->set("chatView", answer));
  ASSERT_TRUE(olena->click("chatSendButton"));
  ASSERT_TRUE(waitUntil([&] { return dialogHasText(dialogId, answer); }, 20000)) << dialogOf(dialogId).dump();

  QTemporaryDir files;
  QImage img(240, 160, QImage::Format_RGB32);
  img.fill(QColor("#3F8FD2"));
  for (int x = 0; x < 240; x += 2) img.setPixelColor(x, x % 160, QColor("#E0A526"));
  const QString picturePath = files.path() + "/parcel label.png";
  ASSERT_TRUE(img.save(picturePath, "PNG"));
  QFile pf(picturePath);
  ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
  const QByteArray pictureBytes = pf.readAll();
  ASSERT_TRUE(olena->ask({{"op", "drop"}, {"name", "dialogDropRegion"}, {"urls", QJsonArray{QUrl::fromLocalFile(picturePath).toString()}}})
                  .value("ok").toBool());
  ASSERT_TRUE(waitUntil([&] { return olena->shown("mediaPreviewSingle"); }, 10000)) << olena->shownNames().toStdString();
  testing_support::spin(800);
  olena->grab("two_clients_messenger_2_popup_olena");
  ASSERT_TRUE(olena->click("mediaPopupSend"));
  QString uploadId;
  ASSERT_TRUE(waitUntil([&] {
    const json log = service->control("GET", "media/log");
    for (const json& e : log)
      if (e.value("kind", "") == "upload" && e.value("sha256", "") == sha256(pictureBytes).toStdString()) {
        uploadId = QString::fromStdString(e.value("id", ""));
        return true;
      }
    return false;
  }, 30000)) << service->control("GET", "media/log").dump();
  const json stored = service->control("GET", "media/stored?id=" + uploadId);
  EXPECT_EQ(stored.value("sha256", ""), sha256(pictureBytes).toStdString());
  EXPECT_EQ(stored.value("size", 0), pictureBytes.size());
  grabBoth("2_answered");

  // 3. Olena hands the dialog to Taras with a message: it leaves her list and appears in his.
  ASSERT_TRUE(waitUntil([&] { return !olena->shown("mediaPopupSend"); }, 10000));
  // The menu opens once the popup's modal shade has gone.
  ASSERT_TRUE(waitUntil([&] { return olena->shown("actionTransfer") || (olena->click("dialogActions") && waitUntil([&] { return olena->shown("actionTransfer"); }, 2000)); }, 15000))
      << olena->shownNames().toStdString();
  ASSERT_TRUE(olena->click("actionTransfer"));
  ASSERT_TRUE(olena->clickIn("employeeRow_102", "tileTransferDialogButton", 20000)) << olena->shownNames().toStdString();
  ASSERT_TRUE(waitUntil([&] { return olena->shown("transferModalField"); }, 10000));
  const QString note = QStringLiteral("He waits for a parcel; the label is in the chat.");
  ASSERT_TRUE(olena->set("transferModalField", note));
  testing_support::spin(800);
  olena->grab("two_clients_messenger_3_transfer_olena");
  ASSERT_TRUE(olena->click("transferModalSend"));
  ASSERT_TRUE(waitUntil([&] {
    const json st = state();
    for (const json& t : st["transfers"])
      if (t.value("dialogId", "") == dialogId.toStdString()) return true;
    return false;
  }, 20000));
  const json afterTransfer = state();
  for (const json& t : afterTransfer["transfers"]) {
    if (t.value("dialogId", "") != dialogId.toStdString()) continue;
    EXPECT_EQ(t.value("fromManagerId", ""), "lumo-501");
    EXPECT_EQ(t.value("toManagerId", ""), "lumo-502");
    EXPECT_EQ(t.value("message", ""), note.toStdString());
  }
  EXPECT_TRUE(waitUntil([&] { return olena->route() != "MessengerDialogChatView"; }, 20000)) << olena->route().toStdString();
  EXPECT_TRUE(waitUntil([&] { return !olena->shown(row); }, 20000));
  ASSERT_TRUE(waitUntil([&] { return taras->shown(row); }, 20000)) << taras->shownNames().toStdString();
  grabBoth("3_transferred");

  // 4. Taras opens it: the history with Olena's text and picture, downloaded byte for byte.
  ASSERT_TRUE(taras->click(row));
  ASSERT_TRUE(waitUntil([&] { return taras->route() == "MessengerDialogChatView" && taras->shown("chatView"); }, 20000));
  EXPECT_TRUE(waitUntil([&] { return taras->showsText(answer); }, 20000));
  QString cached;
  ASSERT_TRUE(waitUntil([&] { return !(cached = taras->cachedCopyOf(pictureBytes)).isEmpty(); }, 30000))
      << "no whole copy of the picture in Taras's media cache";
  testing_support::spin(800);
  taras->grab("two_clients_messenger_4_history_taras");
  const QString reply = QStringLiteral("Hello Ivan, Taras here: the parcel leaves today.");
  ASSERT_TRUE(taras->set("chatView", reply));
  ASSERT_TRUE(taras->click("chatSendButton"));
  ASSERT_TRUE(waitUntil([&] { return dialogHasText(dialogId, reply); }, 20000)) << dialogOf(dialogId).dump();
  ASSERT_TRUE(taras->click("closeDialogButton"));
  ASSERT_TRUE(taras->click("closeConfirmYes"));
  ASSERT_TRUE(waitUntil([&] {
    const json st = state();
    for (const json& c : st["closes"])
      if (c.value("dialogId", "") == dialogId.toStdString() && c.value("managerId", "") == "lumo-502") return true;
    return false;
  }, 20000)) << state()["closes"].dump();
  EXPECT_TRUE(waitUntil([&] { return taras->route() != "MessengerDialogChatView"; }, 20000));
  EXPECT_TRUE(waitUntil([&] { return !taras->shown(row); }, 20000));
  grabBoth("4_closed");
}

}  // namespace
