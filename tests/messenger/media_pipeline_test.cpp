// The media pipeline through real HTTPS to the local service: pictures to
// the dialog cache, files on request to the downloads folder with progress,
// cancel midway, a transfer cut by the service and resumed, uploads with
// their echoes, a restart mid-transfer, hostile names and dialog ids, and a
// database that cannot be opened.
#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "data_providers/media/media_data_provider.h"
#include "extensions/platform_file_extension.h"
#include "messenger_suite.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "services/chat_list_service.h"

using namespace Qt::StringLiterals;
using testing_support::run;

// Tests register items through the provider, let it move bytes between the local service and the
// disk, and compare three views: database rows, files, and the service's own log. The transfer
// service is one instance for the whole process, so SetUp and TearDown keep one test's transfers
// and folders out of the next.
class MediaPipeline : public MessengerSuite {
 protected:
  void SetUp() override {
    MessengerSuite::SetUp();
    // Tests that cut a download or answer 503 go through retries; a 100 ms pause keeps them within
    // their time limits.
    transfer::FileTransferService::instance().setRetryDelayMs(100);
    // The folders are per user, not per test, so leftovers would change file counts and cause
    // "(1)" names. The downloads folder is optional and is cleared only when there is one.
    QDir(media_paths::mediaCacheFolder()).removeRecursively();
    if (auto d = media_paths::downloadsFolder()) QDir(*d).removeRecursively();
    db = std::make_shared<MediaDatabase>(dir.path() + u"/media.sqlite"_s);
    // Provider and database are shared pointers so that a test can put a second provider on the
    // same database and play a restarted client.
    provider = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
    api = std::make_unique<MessengerAPIRepository>(users, std::make_shared<MessengerAPIDataProvider>());
  }
  void TearDown() override {
    // A transfer still running would carry on into the next test and write into folders that were
    // just emptied. The short spin afterwards lets the work that follows a transfer's end finish
    // too.
    ASSERT_TRUE(testing_support::waitUntil([] { return transfer::FileTransferService::instance().runningCount() == 0; }, 20000));
    testing_support::spin(50);
  }
  // The fixture messages of a dialog that carry media.
  QList<MessengerDialogChatMessage> withMedia(const QString& dialogId, const QStringList& ids) {
    QList<MessengerDialogChatMessage> out;
    for (const auto& m : run(api->getMessages(dialogId)).messages)
      if (m.media)
        for (const auto& item : *m.media)
          if (ids.contains(item.id)) {
            // Leaving the inner loop here adds a message once even when several of its items are
            // wanted.
            out << m;
            break;
          }
    return out;
  }
  // Asks the service anew on each call and throws for an unknown id, so a mistyped id fails at
  // once instead of passing on an empty item.
  MessengerDialogMedia item(const QString& dialogId, const QString& id) {
    for (const auto& m : run(api->getMessages(dialogId)).messages)
      if (m.media)
        for (const auto& x : *m.media)
          if (x.id == id) return x;
    throw std::runtime_error("no item");
  }
  // Rows for the items, as a request for the messages makes them.
  void register_(const QString& dialogId, const QStringList& ids) {
    // Waiting for this call also waits for pictures, which are fetched straight away; other kinds
    // only get a row with status "enqueued". The underscore is there because register is a C++
    // keyword.
    run(provider->requestMediaFiles(dialogId, u"lumo-501"_s, withMedia(dialogId, ids)));
  }
  // The service's own record of what it sent and received. It shows what crossed the network,
  // which rows and files on the client cannot prove.
  json storageLog() { return service->control("GET", u"media/log"_s); }

  std::shared_ptr<MediaDatabase> db;
  std::shared_ptr<DesktopMediaDataProvider> provider;
  std::unique_ptr<MessengerAPIRepository> api;
};

TEST_F(MediaPipeline, PicturesGoToTheDialogCacheOneAfterAnotherAndOthersWait) {
  int publications = 0;
  auto sub = provider->dialogMediaStream(u"d-1001"_s, [&](const MediaStreamValues&) { ++publications; });
  register_(u"d-1001"_s, {u"m-pic-1"_s, u"m-pic-2"_s, u"m-doc-1"_s});
  // No extra wait is needed: register_ returned after both pictures had been fetched and their
  // rows updated.
  const auto rows = run(db->getMediaForDialog(u"d-1001"_s));
  ASSERT_EQ(rows.size(), 3);
  const QString cache = media_paths::dialogCacheFolder(u"d-1001"_s);
  EXPECT_EQ(rows[u"m-pic-1"_s].file->filePath, cache + u"/sunset.png"_s);
  EXPECT_EQ(QFileInfo(cache + u"/sunset.png"_s).size(), 20480);
  EXPECT_EQ(QFileInfo(cache + u"/harbour.jpg"_s).size(), 30720);
  EXPECT_EQ(rows[u"m-pic-1"_s].media.downloadStatus, u"complete"_s);
  EXPECT_EQ(rows[u"m-doc-1"_s].media.downloadStatus, u"enqueued"_s);  // not a picture: waits for the user
  EXPECT_FALSE(rows[u"m-doc-1"_s].file.has_value());
  EXPECT_GT(publications, 0);
  // The cache is the user's alone, in the per-user cache folder.
  EXPECT_TRUE(media_paths::mediaCacheFolder().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
  EXPECT_EQ(QFile::permissions(media_paths::mediaCacheFolder()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  // The service checked each picture's media hash.
  int served = 0;
  // Each comparison adds 1 or 0. The document was registered but not fetched, so only the two
  // pictures count.
  for (const json& e : storageLog()) served += e["kind"] == "download" && e["status"] == 200;
  EXPECT_EQ(served, 2);
  // The two pictures alone make 20480 + 30720 = 51200 bytes, just above this limit.
  EXPECT_GT(run(provider->getMediaCacheSize()), 50000);

  // A picture whose file went missing is fetched again in the same run.
  QFile::remove(cache + u"/sunset.png"_s);
  // The provider is the same and the row still says "complete", so the file can come back only if
  // the disk is checked as well as the status.
  register_(u"d-1001"_s, {u"m-pic-1"_s});
  EXPECT_TRUE(QFileInfo::exists(cache + u"/sunset.png"_s));
  sub.cancel();
}

// A picture and a document sent together: the service files them in the order they were sent
// (the chat's echoes show that order), though the small document would arrive first if both ran at once.
TEST_F(MediaPipeline, FilesSentTogetherAreFiledInTheOrderSent) {
  const QString picture = run(provider->copyVirtualFileToAppMemory(QByteArray(1500000, 'p'), u"d-1001"_s, u"photo.png"_s));
  const QString document = run(provider->copyVirtualFileToAppMemory(QByteArray(2000, 'd'), u"d-1001"_s, u"note.pdf"_s));
  QList<PlatformMediaFile> files;
  // Each file takes an upload address of its own, requested in the order of sending.
  for (const QString& p : {picture, document})
    files << PlatformMediaFile{run(api->getMediaUploadUrl(u"d-1001"_s)), p, XFileExtension::toPlatformFile(p)};
  run(provider->uploadMediaFiles(u"d-1001"_s, files, u"lumo-501"_s));
  // uploadMediaFiles returns before the bytes are through. The log shows that both uploads reached
  // the service, and the running count shows that the client is done with them as well.
  ASSERT_TRUE(testing_support::waitUntil([&] {
    int n = 0;
    for (const json& e : storageLog()) n += e["kind"] == "upload";
    return n == 2 && transfer::FileTransferService::instance().runningCount() == 0;
  }, 60000));
  testing_support::spin(200);
  const auto newest = run(api->getMessages(u"d-1001"_s)).messages;
  ASSERT_GE(newest.size(), 2);
  ASSERT_TRUE(newest[0].media && !newest[0].media->isEmpty());
  ASSERT_TRUE(newest[1].media && !newest[1].media->isEmpty());
  // Newest first: the document, sent last.
  EXPECT_EQ(newest[0].media->at(0).fileName, u"note.pdf"_s);
  EXPECT_EQ(newest[1].media->at(0).fileName, u"photo.png"_s);
}

// The chat's side of a refused registration: the echo it showed turns into a failed tile, not a ring for good.
TEST_F(MediaPipeline, AnUploadWhoseRegistrationFailsShowsAFailedTile) {
  const QString copy = run(provider->copyVirtualFileToAppMemory("abc", u"d-1001"_s, u"note.txt"_s));
  MediaRepository media(users, provider);
  auto manager = std::make_shared<ChatUser>();
  manager->id = u"lumo-501"_s;
  auto client = std::make_shared<ChatUser>();
  client->id = u"kateryna_b"_s;
  ChatListService chat(client, u"d-1001"_s, manager, media, *api);
  chat.requestChat(run(api->getMessages(u"d-1001"_s)).messages);
  MessengerDialogChatMessage sent;
  // This stands for the message the chat shows before the service knows of it. It is put in front
  // because the list runs newest first.
  sent.id = u"echo-1"_s;
  sent.direction = MessengerDialogChatMessageDirection::fromManager;
  QList<MessengerDialogChatMessage> messages = chat.messages();
  messages.prepend(sent);
  // The upload address names a host outside the storage service, so registration is refused before
  // a transfer can begin. The last two arguments pair up by position: one local copy, one address.
  chat.onSendMediaMessages({PlatformFile{copy, u"note.txt"_s, 3, {}}}, {copy}, messages,
                           {u"https://elsewhere.test/storage/upload/x"_s});
  ASSERT_TRUE(chat.chatMessages().first().medias);
  // The refusal arrives later through the event loop. The tile must therefore exist first, and
  // only then is the wait for its error meaningful.
  EXPECT_TRUE(testing_support::waitUntil([&] { return chat.chatMessages().first().medias->first().error.has_value(); }, 5000));
  const ChatMedia tile = chat.chatMessages().first().medias->first();
  EXPECT_FALSE(tile.isUploading);
  EXPECT_FALSE(tile.needDownload.value_or(false));
  EXPECT_EQ(tile.statusText, u"Failed"_s);
  // The failure has to land on the echo already shown; a changed id would mean that the message
  // had been replaced.
  EXPECT_EQ(chat.chatMessages().first().customProperties->value(u"id"_s), u"echo-1"_s);
  // Nothing is stored for the refused upload, so the failed tile lives only in the open chat.
  EXPECT_EQ(run(db->countRows(u"messenger_media"_s)), 0);
}

TEST_F(MediaPipeline, OnRequestToTheDownloadsFolderWithProgress) {
  // A video is not a picture, so this only makes its row; the transfer starts with
  // downloadOnRequest below.
  register_(u"d-1001"_s, {u"m-vid-1"_s});
  QList<double> progress;
  auto sub = provider->dialogMediaStream(u"d-1001"_s, [&](const MediaStreamValues& v) {
    // The stream may publish the same progress more than once. Only changes are kept, so the
    // bounds on the list below count real steps.
    if (const MediaStreamValue* x = v.find(u"m-vid-1"_s); x && x->progress && (progress.isEmpty() || progress.last() != *x->progress))
      progress << *x->progress;
  });
  testing_support::spin(100);
  run(provider->downloadOnRequest(u"d-1001"_s, item(u"d-1001"_s, u"m-vid-1"_s)), 120000);
  const QString target = *media_paths::downloadsFolder() + u"/walkthrough.mp4"_s;
  // 40 MiB, that is 40 * 1024 * 1024 bytes.
  EXPECT_EQ(QFileInfo(target).size(), 41943040);
  // How many steps the stream shows depends on how fast the file came (the steps of one turn of the
  // event loop come as one); what holds is that some came before the end, rising, at most one a percent.
  ASSERT_GE(progress.size(), 2);
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0.0 && p < 1.0; }))
      << "a step between the start and the end";
  // Whole percents from 0 to 100 make 101 values; the limit leaves room for one more.
  EXPECT_LE(progress.size(), 102);
  EXPECT_EQ(progress.last(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(run(db->getMedia(u"m-vid-1"_s))->downloadStatus, u"complete"_s);
  sub.cancel();
}

TEST_F(MediaPipeline, CancelMidwayRemovesOnlyThePartialFile) {
  register_(u"d-1001"_s, {u"m-vid-1"_s});
  const QString folder = *media_paths::downloadsFolder();
  // SetUp removed the downloads folder, so it has to exist before the user's file can be put
  // there.
  QDir().mkpath(folder);
  {
    QFile mine(folder + u"/walkthrough.mp4"_s);  // the user's own file of that name
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
  }
  // Not wrapped in run: the task starts when called and goes on by itself, leaving the test free
  // to cancel it midway.
  provider->downloadOnRequest(u"d-1001"_s, item(u"d-1001"_s, u"m-vid-1"_s));
  ASSERT_TRUE(testing_support::waitUntil([&] {
    const MediaStreamValue* v = provider->mediaStreamValues().find(u"m-vid-1"_s);
    // Two percent of 40 MiB is about 839 kB, so the transfer is under way but far from its end
    // when the cancel comes.
    return v && v->progress && *v->progress > 0.02;
  }, 30000));
  run(provider->cancelDownload(item(u"d-1001"_s, u"m-vid-1"_s), u"d-1001"_s));
  ASSERT_TRUE(testing_support::waitUntil([] { return transfer::FileTransferService::instance().runningCount() == 0; }));
  testing_support::spin(200);
  // Hidden files are listed as well, since a partial file may carry a name that starts with a dot.
  QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{u"walkthrough.mp4"_s});  // no partial file, the user's file untouched
  QFile mine(folder + u"/walkthrough.mp4"_s);
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "mine");
  // The row stays with its own final status, and the provider no longer counts the transfer as
  // active.
  EXPECT_EQ(run(db->getMedia(u"m-vid-1"_s))->downloadStatus, u"canceled"_s);
  EXPECT_TRUE(provider->activeTransfers().isEmpty());
}

TEST_F(MediaPipeline, CutByTheServiceAndResumed) {
  register_(u"d-1001"_s, {u"m-vid-1"_s});
  // The service drops the connection after 10 MiB, once only, so the next attempt can run to the
  // end.
  service->control("POST", u"media/cut"_s, {{"mediaId", "m-vid-1"}, {"afterBytes", 10 * 1024 * 1024}, {"times", 1}});
  run(provider->downloadOnRequest(u"d-1001"_s, item(u"d-1001"_s, u"m-vid-1"_s)), 120000);
  const QString target = *media_paths::downloadsFolder() + u"/walkthrough.mp4"_s;
  ASSERT_EQ(QFileInfo(target).size(), 41943040);
  std::vector<json> downloads;
  for (const json& e : storageLog())
    if (e["kind"] == "download" && e["id"] == "m-vid-1") downloads.push_back(e);
  ASSERT_GE(downloads.size(), 2u);
  EXPECT_EQ(downloads[0]["cutAfter"], 10 * 1024 * 1024);
  // Status 206 with a start above zero means that the client asked for the rest of the file and
  // got it. A 200 would mean a restart from the first byte, which also gives the right size but is
  // no resume.
  EXPECT_EQ(downloads[1]["status"], 206);
  EXPECT_GT(downloads[1]["from"].get<qint64>(), 0);
  // The resumed file has the service's bytes: compare with a full second download.
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray got = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  // Both the file and its row go, so the second request has nothing to reuse and must fetch the
  // item again.
  QFile::remove(target);
  run(db->removeMediaFile(run(db->getMedia(u"m-vid-1"_s))->id));
  run(provider->downloadOnRequest(u"d-1001"_s, item(u"d-1001"_s, u"m-vid-1"_s)), 120000);
  QFile again(target);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(again.readAll(), QCryptographicHash::Sha256), got);
}

TEST_F(MediaPipeline, UploadsWithProgressAndEchoes) {
  QTemporaryDir picked;
  QStringList paths;
  for (const char* name : {"report.pdf", "photo.png"}) {
    QFile f(picked.path() + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each file is filled with the first letter of its name, 'r' or 'p'. The contents differ, and
    // neither has the marks of a real PDF or PNG.
    f.write(QByteArray(300000, name[0]));
    paths << f.fileName();
  }
  QList<PlatformMediaFile> files;
  for (const QString& p : paths) {
    const QString copy = run(provider->copyFileToAppMemory(p, u"d-1001"_s));
    EXPECT_TRUE(copy.startsWith(media_paths::dialogCacheFolder(u"d-1001"_s)));
    // The bytes are read from the copy, while name and details come from the file the user picked.
    files << PlatformMediaFile{run(api->getMediaUploadUrl(u"d-1001"_s)), copy, XFileExtension::toPlatformFile(p)};
  }
  bool sawProgress = false;
  auto sub = provider->dialogMediaStream(u"d-1001"_s, [&](const MediaStreamValues& v) {
    if (const MediaStreamValue* x = v.find(u"up-1"_s); x && x->progress && *x->progress > 0) sawProgress = true;
  });
  testing_support::spin(100);
  // This returns once both items are registered, not when they are uploaded, so the live map can
  // be checked straight after it.
  run(provider->uploadMediaFiles(u"d-1001"_s, files, u"lumo-501"_s));
  // Echoes first: both items are in the live map at once.
  EXPECT_TRUE(provider->mediaStreamValues().contains(u"up-1"_s));
  EXPECT_TRUE(provider->mediaStreamValues().contains(u"up-2"_s));
  ASSERT_TRUE(testing_support::waitUntil([&] {
    int n = 0;
    for (const json& e : storageLog()) n += e["kind"] == "upload";
    return n == 2 && transfer::FileTransferService::instance().runningCount() == 0;
  }, 30000));
  testing_support::spin(200);
  // The two uploads run at once: the service may store either first.
  json report;
  for (const json& e : storageLog())
    if (e["kind"] == "upload" && e["fileName"] == "report.pdf") report = e;
  ASSERT_TRUE(report.is_object()) << storageLog().dump();
  // The content is nothing but the letter r, so this type can only come from the file name.
  EXPECT_EQ(report["contentType"], "application/pdf");
  EXPECT_EQ(report["size"], 300000);
  EXPECT_EQ(run(db->getMedia(u"up-2"_s))->type, u"image"_s);
  EXPECT_EQ(run(db->getMedia(u"up-1"_s))->downloadStatus, u"complete"_s);
  EXPECT_TRUE(sawProgress);
  // The service now shows them as the manager's messages.
  const auto newest = run(api->getMessages(u"d-1001"_s)).messages;
  ASSERT_GE(newest.size(), 2);
  QStringList newestMedia;
  for (int i = 0; i < 2; ++i)
    if (newest[i].media && !newest[i].media->isEmpty()) newestMedia << newest[i].media->at(0).id;
  // Either upload may be stored first, so the ids are sorted before the comparison.
  newestMedia.sort();
  EXPECT_EQ(newestMedia, (QStringList{u"up-1"_s, u"up-2"_s}));

  // A second, different file of the same name gets a copy of its own.
  QFile other(picked.path() + u"/sub_report.pdf"_s);
  QDir().mkpath(picked.path() + u"/sub"_s);
  QFile same(picked.path() + u"/sub/report.pdf"_s);
  ASSERT_TRUE(same.open(QIODevice::WriteOnly));
  same.write("different content");
  same.close();
  // Overwriting the first copy would change the bytes of a message already sent. The new file must
  // get another path, and the old copy must still have its 300000 bytes.
  const QString second = run(provider->copyFileToAppMemory(same.fileName(), u"d-1001"_s));
  EXPECT_NE(second, files[0].localPath);
  EXPECT_EQ(QFileInfo(files[0].localPath).size(), 300000);
  EXPECT_EQ(run(provider->copyFileToAppMemory(paths[0], u"d-1001"_s)), files[0].localPath);  // the same file reuses its copy
  sub.cancel();
}

TEST_F(MediaPipeline, UploadsGoOnlyToStorageHostsAndAFailedRegistrationLeavesNothing) {
  const QString copy = run(provider->copyVirtualFileToAppMemory("abc", u"d-1001"_s, u"note.txt"_s));
  const QString good = run(api->getMediaUploadUrl(u"d-1001"_s));
  // Three ways to be refused: plain HTTP, a foreign host, and the good address with its media id
  // taken out. The id is removed from a copy, because replace changes the string it is called on
  // and the good address is used in every round.
  for (const QString& bad : {u"http://127.0.0.1:1/storage/upload/x"_s, u"https://elsewhere.test/storage/upload/x"_s,
                             QString(good).replace(u"up-1"_s, QString())}) {
    // The good file comes first on purpose. If files were registered one by one as they were
    // checked, its row would stay behind when the second is refused; the zero count shows that it
    // is all or nothing.
    const QList<PlatformMediaFile> files{{good, copy, PlatformFile{copy, u"note.txt"_s, 3, {}}},
                                         {bad, copy, PlatformFile{copy, u"note.txt"_s, 3, {}}}};
    EXPECT_THROW(run(provider->uploadMediaFiles(u"d-1001"_s, files, u"lumo-501"_s)), ApiException) << bad.toStdString();
    EXPECT_EQ(run(db->countRows(u"messenger_media"_s)), 0) << bad.toStdString();
    EXPECT_FALSE(provider->mediaStreamValues().contains(u"up-1"_s));
  }
  // An empty path is a caller's mistake and has its own exception type; a path that does not exist
  // fails as an ordinary error.
  EXPECT_THROW(run(provider->copyFileToAppMemory(QString(), u"d"_s)), std::invalid_argument);
  EXPECT_THROW(run(provider->copyFileToAppMemory(u"/no/such/file"_s, u"d"_s)), std::exception);
}

TEST_F(MediaPipeline, ARestartMidTransferFetchesThePictureAgainAndNeverTakesAPartialAsComplete) {
  register_(u"d-1001"_s, {u"m-pic-1"_s});
  const qint64 row = run(db->getMedia(u"m-pic-1"_s))->id;
  // As an earlier run left it: "running", its file gone.
  run(db->removeMediaFile(row));
  QFile::remove(media_paths::dialogCacheFolder(u"d-1001"_s) + u"/sunset.png"_s);
  run(db->updateMediaStatus(u"m-pic-1"_s, TransferStatus::running));
  // A new provider on the same database plays the restarted client: what the old one held in
  // memory is not handed over, so the stored row has to be enough.
  auto restarted = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
  // Read before the request, to prove that the row really said "running" when the provider found
  // it.
  const auto before = run(db->getMedia(u"m-pic-1"_s));
  run(restarted->requestMediaFiles(u"d-1001"_s, u"lumo-501"_s, withMedia(u"d-1001"_s, {u"m-pic-1"_s})));
  testing_support::spin(200);
  const auto after = run(db->getMediaEntity(row));
  EXPECT_EQ(before->downloadStatus, u"running"_s);
  ASSERT_TRUE(after->file.has_value());  // fetched again, not taken as complete without a file
  EXPECT_TRUE(QFileInfo::exists(*after->file->filePath));

  // Without the file and without the network it ends failed, never complete.
  run(db->removeMediaFile(row));
  QFile::remove(*after->file->filePath);
  run(db->updateMediaStatus(u"m-pic-1"_s, TransferStatus::running));
  // Without a "times" entry the rule is not limited to one request, so retries meet the same 503.
  service->addRule({{"path", "/storage/file/*"}, {"status", 503}});
  auto third = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
  run(third->requestMediaFiles(u"d-1001"_s, u"lumo-501"_s, withMedia(u"d-1001"_s, {u"m-pic-1"_s})), 60000);
  testing_support::spin(300);
  EXPECT_NE(run(db->getMedia(u"m-pic-1"_s))->downloadStatus, u"complete"_s);
}

// Every transfer ends "complete" and opens, or is offered again, whether its chat was closed
// while it ran or the client stopped before it ended; no tile claims a failure.
TEST_F(MediaPipeline, ATransferCutOffByAClosedChatOrARestartEndsCompleteOrIsOfferedAgain) {
  enum class Kind { document, picture, upload };
  enum class Cut { chatClosed, restart };
  // One way for a transfer to be interrupted, with a name that SCOPED_TRACE prints on failure. The
  // table below pairs each of the three kinds with both cuts.
  struct Case {
    Kind kind;
    Cut cut;
    const char* name;
  };
  const Case cases[] = {
      {Kind::document, Cut::chatClosed, "document, chat closed"}, {Kind::picture, Cut::chatClosed, "picture, chat closed"},
      {Kind::upload, Cut::chatClosed, "upload, chat closed"},     {Kind::document, Cut::restart, "document, restart"},
      {Kind::picture, Cut::restart, "picture, restart"},          {Kind::upload, Cut::restart, "upload, restart"}};
  int uploads = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing: service, rows and both folders are cleared, and a new
    // provider brings an empty live map.
    service->reset();
    run(db->clearDatabase());
    QDir(media_paths::mediaCacheFolder()).removeRecursively();
    if (auto d = media_paths::downloadsFolder()) QDir(*d).removeRecursively();
    provider = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
    QString id = c.kind == Kind::document ? u"m-doc-1"_s : u"m-pic-1"_s;
    if (c.kind == Kind::upload) {
      const QString copy = run(provider->copyVirtualFileToAppMemory(QByteArray(200000, 'u'), u"d-1001"_s, u"offer.pdf"_s));
      const QString url = run(api->getMediaUploadUrl(u"d-1001"_s));
      // The media id is the last segment of the upload address: a path ending in
      // "/storage/upload/up-1" gives "up-1".
      id = QUrl(url).path().section(u'/', -1);
      ++uploads;
      // The delay holds the transfer open long enough for the wait below to see "running". A
      // restart case needs none, because its transfer may finish and the rows are then put back by
      // hand.
      if (c.cut == Cut::chatClosed) service->addRule({{"path", "/storage/upload/*"}, {"delayMs", 1500}, {"times", 1}});
      auto sub = provider->dialogMediaStream(u"d-1001"_s, [](const MediaStreamValues&) {});
      testing_support::spin(50);
      run(provider->uploadMediaFiles(u"d-1001"_s, {{url, copy, PlatformFile{copy, u"offer.pdf"_s, 200000, {}}}}, u"lumo-501"_s));
      sub.cancel();
    } else {
      // Only the document is registered beforehand. For a picture, registering already downloads
      // it, and the transfer would be over before the delay applied.
      if (c.kind == Kind::document) register_(u"d-1001"_s, {id});
      if (c.cut == Cut::chatClosed) service->addRule({{"path", "/storage/file/*"}, {"delayMs", 1500}, {"times", 1}});
      auto sub = provider->dialogMediaStream(u"d-1001"_s, [](const MediaStreamValues&) {});
      testing_support::spin(50);
      // Neither call is awaited, so the chat can be closed while the transfer runs.
      if (c.kind == Kind::document)
        provider->downloadOnRequest(u"d-1001"_s, item(u"d-1001"_s, id));
      else
        provider->requestMediaFiles(u"d-1001"_s, u"lumo-501"_s, withMedia(u"d-1001"_s, {id}));
      sub.cancel();
    }
    if (c.cut == Cut::chatClosed) {
      ASSERT_TRUE(testing_support::waitUntil([&] {
        const auto row = run(db->getMedia(id));
        // The row is checked first because a picture's row is made by the request itself and may
        // not exist at the first look.
        return row && row->downloadStatus == u"running"_s;
      }, 10000));
      provider->clearMediaCache();  // what closing the dialog chat does
    }
    ASSERT_TRUE(testing_support::waitUntil([] { return transfer::FileTransferService::instance().runningCount() == 0; }, 20000));
    testing_support::spin(200);
    if (c.cut == Cut::restart) {
      // As a run that stopped mid-transfer leaves it: "running", and for a download no file row yet.
      const qint64 row = run(db->getMedia(id))->id;
      // An upload keeps its file row and its local copy, since both were there before the transfer
      // began.
      if (c.kind != Kind::upload) {
        run(db->removeMediaFile(row));
        QDir(media_paths::dialogCacheFolder(u"d-1001"_s)).removeRecursively();
        if (auto d = media_paths::downloadsFolder()) QDir(*d).removeRecursively();
      }
      run(db->updateMediaStatus(id, TransferStatus::running));
      provider = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), db);
    }
    // The chat opens again.
    const QList<MessengerDialogChatMessage> messages = withMedia(u"d-1001"_s, {id});
    // For an upload this also shows that the service has stored it, as the message comes from the
    // service's own list.
    ASSERT_EQ(messages.size(), 1);
    auto sub = provider->dialogMediaStream(u"d-1001"_s, [](const MediaStreamValues&) {});
    testing_support::spin(50);
    run(provider->requestMediaFiles(u"d-1001"_s, u"lumo-501"_s, messages), 30000);
    ASSERT_TRUE(testing_support::waitUntil([] { return transfer::FileTransferService::instance().runningCount() == 0; }, 20000));
    // Brings the live map up to the stored state before the tile is built from it.
    run(provider->getStreamUpdatesFromDb(u"d-1001"_s));
    const MediaStreamValue* v = provider->mediaStreamValues().find(id);
    ASSERT_NE(v, nullptr);
    // Builds the tile with the chat list's own function, so status and text are judged as the user
    // would see them.
    const ChatMedia tile = ChatListService::mediaOf(messages[0], item(u"d-1001"_s, id), *v);
    EXPECT_FALSE(tile.error.has_value()) << tile.statusText.value_or(QString()).toStdString();
    // After a restart a picture is fetched again unasked and an upload still has its local file. A
    // document waits for the user, so it is the one case that ends as an offer.
    const bool offeredAgain = c.kind == Kind::document && c.cut == Cut::restart;
    if (offeredAgain) {
      EXPECT_EQ(v->taskStatus, TransferStatus::enqueued);
      EXPECT_EQ(tile.statusText.value_or(QString()), u"Download"_s);
      EXPECT_TRUE(tile.needDownload.value_or(false));
    } else {
      EXPECT_EQ(run(db->getMedia(id))->downloadStatus, u"complete"_s);
      ASSERT_TRUE(v->url().has_value());
      EXPECT_TRUE(QFileInfo(*v->url()).isFile());
      EXPECT_EQ(tile.statusText.value_or(QString()), u"Open"_s);
    }
    sub.cancel();
  }
}

// Two different files of one name downloaded at the same time land as two files, each row with its own bytes.
TEST_F(MediaPipeline, TwoDownloadsOfOneNameAtOnceKeepBothFiles) {
  const QString dialog = u"../../escape"_s;
  run(provider->requestMediaFiles(dialog, u"lumo-999"_s, run(api->getMessages(dialog)).messages), 60000);
  const auto find = [&](const QString& id) {
    for (const auto& m : run(api->getMessages(dialog)).messages)
      if (m.media)
        for (const auto& x : *m.media)
          if (x.id == id) return x;
    throw std::runtime_error("no item");
  };
  const MessengerDialogMedia a = find(u"h-6"_s), b = find(u"h-7"_s);
  ASSERT_EQ(a.fileName, b.fileName);
  // An unreadable file gives empty bytes, so a lost file fails the comparisons below instead of
  // stopping the test.
  const auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The bytes of each item as its automatic download brought them; then only the downloads folder holds them.
  QSet<QByteArray> expected;
  for (const QString& id : {u"h-6"_s, u"h-7"_s}) {
    const qint64 row = run(db->getMedia(id))->id;
    const std::optional<QString> cached = run(db->getMediaFilePath(row));
    ASSERT_TRUE(cached.has_value());
    // A set drops duplicates, so the size of 2 checked below proves that the two items of one name
    // differ in content.
    expected.insert(bytes(*cached));
    // With the cached file or its row still there, the download on request could be met from the
    // cache and the two transfers would not meet.
    QFile::remove(*cached);
    run(db->removeMediaFile(row));
  }
  ASSERT_EQ(expected.size(), 2);
  const QString folder = *media_paths::downloadsFolder();
  QDir().mkpath(folder);
  // Both answers are held back by 600 ms, so the second download starts while the first has no
  // finished file yet. A plain check for an existing name would then find it free twice.
  service->addRule({{"path", "/storage/file/*"}, {"delayMs", 600}, {"times", 2}});
  bool doneA = false, doneB = false;
  // Everything is passed by value or pointer because the coroutine outlives the call; its frame
  // keeps the provider alive while it waits.
  auto runOne = [](std::shared_ptr<DesktopMediaDataProvider> p, QString d, MessengerDialogMedia m, bool* done) -> QCoro::Task<> {
    co_await p->downloadOnRequest(d, m);
    *done = true;
  };
  auto ta = runOne(provider, dialog, a, &doneA);
  auto tb = runOne(provider, dialog, b, &doneB);
  ASSERT_TRUE(testing_support::waitUntil([&] { return doneA && doneB; }, 30000));
  const QStringList files = QDir(folder).entryList(QDir::Files);
  // The list is sorted by name, and a space sorts before a dot, so the numbered file comes first.
  EXPECT_EQ(files, (QStringList{u"same (1).png"_s, u"same.png"_s}));
  // Goes from media id to row id to the row with its file, and gives an empty string when there is
  // none, which fails the folder check below.
  const auto pathOf = [&](const QString& id) {
    const auto e = run(db->getMediaEntity(run(db->getMedia(id))->id));
    return e && e->file && e->file->filePath ? *e->file->filePath : QString();
  };
  const QString pa = pathOf(u"h-6"_s), pb = pathOf(u"h-7"_s);
  ASSERT_TRUE(pa.startsWith(folder)) << pa.toStdString();
  ASSERT_TRUE(pb.startsWith(folder)) << pb.toStdString();
  EXPECT_NE(pa, pb);
  // Each row's file holds the bytes of its own item.
  EXPECT_NE(bytes(pa), bytes(pb));
  // The two files differ and each is one of the two known contents, so neither is cut short or
  // mixed. Which of them got the plain name is left open.
  EXPECT_TRUE(expected.contains(bytes(pa)));
  EXPECT_TRUE(expected.contains(bytes(pb)));

  // A finished transfer never replaces a file it did not write: one that appeared meanwhile stays.
  QFile::remove(pa);
  run(db->removeMediaFile(run(db->getMedia(u"h-6"_s))->id));
  // The answer comes after 800 ms and the user's file is written after about 300 ms, so the name
  // is taken while the download is already under way.
  service->addRule({{"path", "/storage/file/*"}, {"delayMs", 800}, {"times", 1}});
  doneA = false;
  auto tc = runOne(provider, dialog, a, &doneA);
  testing_support::spin(300);
  {
    QFile mine(pa);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
  }
  ASSERT_TRUE(testing_support::waitUntil([&] { return doneA; }, 30000));
  EXPECT_EQ(bytes(pa), QByteArray("mine"));
  const QString again = pathOf(u"h-6"_s);
  // The row must point to where the download really went, not to the name that it would have had.
  EXPECT_NE(again, pa);
  EXPECT_TRUE(expected.contains(bytes(again)));
}

TEST_F(MediaPipeline, HostileNamesAndDialogIdsLandSafely) {
  const QString dialog = u"../../escape"_s;
  const QString folder = media_paths::dialogCacheFolder(dialog);
  // The folder name starts with "d-" instead of using the raw id, so the "../" steps in it cannot
  // lead out of the cache.
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(u"d-"_s));
  const auto page = run(api->getMessages(dialog));
  EXPECT_EQ(page.messages.size(), 2);  // the malformed message is skipped, the others stay
  run(provider->requestMediaFiles(dialog, u"lumo-999"_s, page.messages), 60000);
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  // The two messages that were kept carry eight items between them, and each must have a file of
  // its own.
  EXPECT_EQ(files.size(), 8) << files.join(u" | ").toStdString();
  for (const QString& f : files) {
    EXPECT_FALSE(f.contains(u'/'));
    EXPECT_FALSE(f.startsWith(u'.'));
    // The limit is in bytes, because file systems commonly cap a name at 255 bytes: 100 Cyrillic
    // letters already take 200.
    EXPECT_LE(f.toUtf8().size(), 200);
  }
  EXPECT_TRUE(files.contains(u"same.png"_s));
  EXPECT_TRUE(files.contains(u"same (1).png"_s));
  // Nothing was written outside the dialog's own folder.
  const QStringList cache = QDir(media_paths::mediaCacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  // Hidden entries count too, so the dialog's folder must be the one and only thing in the cache.
  EXPECT_EQ(cache, QStringList{QFileInfo(folder).fileName()});
  // From the dialog's folder, a file named "../../x" would land here, beside the cache folder.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(media_paths::mediaCacheFolder()).absolutePath() + u"/x"_s));
  run(provider->deleteDialogMedia(dialog));
  EXPECT_FALSE(QFileInfo::exists(folder));
  // Deleting a dialog takes its own folder and must leave the shared cache root for the others.
  EXPECT_TRUE(QFileInfo::exists(media_paths::mediaCacheFolder()));
}

TEST_F(MediaPipeline, WithoutADatabaseTheClientGoesOnWithoutMediaHistory) {
  QFile bad(dir.path() + u"/broken.sqlite"_s);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // These bytes lack the SQLite header, so the file is refused as a database when the first
  // statement opens it.
  bad.write(QByteArray(8192, '\x7f'));
  bad.close();
  auto broken = std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(),
                                                           std::make_shared<MediaDatabase>(bad.fileName()));
  MediaRepository repo(users, broken);
  // A request for media takes the database failure quietly, so the chat still opens. The live map
  // stays empty, since there are no rows to fill it.
  EXPECT_NO_THROW(run(broken->requestMediaFiles(u"d-1001"_s, u"lumo-501"_s, withMedia(u"d-1001"_s, {u"m-pic-1"_s}))));
  EXPECT_TRUE(broken->mediaStreamValues().isEmpty());
  // Copying a file needs only the disk, so it works without the database. A direct question to the
  // database, as below, still throws.
  EXPECT_FALSE(run(repo.copyVirtualFileToAppMemory("x", u"d-1001"_s, u"a.txt"_s)).isEmpty());
  EXPECT_THROW(run(repo.getUsersAllDialogIds()), MediaDatabaseError);
  EXPECT_TRUE(logText().contains(u"media database unavailable"_s));
  // Without a messenger id the repository refuses quietly.
  signIn(std::nullopt);
  // The database is still broken and threw for the same call above, so an empty list here means
  // that it was not asked at all.
  EXPECT_TRUE(run(repo.getUsersAllDialogIds()).isEmpty());
}
