// The media database on a real SQLite file: the statements, the cascade,
// times in whole seconds, rows written by many transfers at once, and files
// that are corrupt, locked or of another schema version.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <SQLiteCpp/SQLiteCpp.h>

#include "databases/media_database.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::run;

namespace {
// Fills every column that insertMedia needs, so a test can spoil one and know that it caused the
// failure. The status starts as "enqueued", as for a row nobody has transferred yet.
MessengerMediaCompanion media(const QString& mediaId, const QString& dialogId, const QString& userId = u"lumo-1"_s) {
  MessengerMediaCompanion c;
  c.mediaId = mediaId;
  c.userId = userId;
  c.dialogId = dialogId;
  c.type = u"image"_s;
  c.downloadStatus = std::optional<QString>(u"enqueued"_s);
  c.createdAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
  return c;
}
// The row argument is the numeric id that insertMedia returned, not the text media id; the foreign
// key points at that number. The task id follows from it, so two files for row 3 both carry
// "task-3".
MediaFileCompanion file(qint64 row, const QString& path) {
  MediaFileCompanion f;
  f.messengerMediaId = row;
  f.name = u"a.png"_s;
  f.filePath = std::optional<QString>(path);
  f.taskId = u"task-"_s + QString::number(row);
  return f;
}
}  // namespace

// Each test has its own folder and database file. The folder must be declared before the database:
// it supplies the path when the members are built and is removed only after the fixture's pointer
// to the database is gone.
class MediaDb : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<MediaDatabase> db = std::make_shared<MediaDatabase>(dir.path() + u"/media.sqlite"_s);
};

TEST_F(MediaDb, ANewFileHasTheSchemaAndNoFileUntilTheFirstStatement) {
  // Constructing MediaDatabase leaves the disk alone; the count below is the first statement, and
  // it creates both file and schema.
  EXPECT_FALSE(QFile::exists(db->path()));
  EXPECT_EQ(run(db->countRows(u"messenger_media"_s)), 0);
  // A plain SQLite connection reads the result past the class under test. It opens read-only by
  // default, so it cannot create what it is meant to find.
  SQLite::Database raw(db->path().toStdString());
  EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), 1);
  for (const char* t : {"messenger_media", "media_file", "media_thumbnail"}) EXPECT_TRUE(raw.tableExists(t)) << t;
  // SQL cannot bind a table name as a parameter, so text that smuggles in a second statement has
  // to end in an error.
  EXPECT_THROW(run(db->countRows(u"sqlite_master; DROP TABLE media_file"_s)), MediaDatabaseError);
}

TEST_F(MediaDb, RowsJoinsAndUpdates) {
  const qint64 a = run(db->insertMedia(media(u"m-a"_s, u"d1"_s)));
  const qint64 b = run(db->insertMedia(media(u"m-b"_s, u"d1"_s)));
  run(db->insertMediaFile(file(a, u"/tmp/a.png"_s)));

  // The map is keyed by media id. A row without a file still appears, with an empty file and
  // thumbnail, and an unknown dialog gives an empty map rather than an error.
  auto all = run(db->getMediaForDialog(u"d1"_s));
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[u"m-a"_s].file->filePath, u"/tmp/a.png"_s);
  EXPECT_FALSE(all[u"m-b"_s].file.has_value());
  EXPECT_FALSE(all[u"m-b"_s].thumbnail.has_value());
  EXPECT_TRUE(run(db->getMediaForDialog(u"none"_s)).isEmpty());

  run(db->updateMediaStatus(u"m-b"_s, TransferStatus::waitingToRetry));
  EXPECT_EQ(run(db->getMedia(u"m-b"_s))->downloadStatus, u"waitingToRetry"_s);
  EXPECT_EQ(transfer::transferStatusFromName(u"waitingToRetry"_s), TransferStatus::waitingToRetry);
  // A status change for an unknown media id throws, while the two updates below report the number
  // of rows they changed.
  EXPECT_THROW(run(db->updateMediaStatus(u"missing"_s, TransferStatus::complete)), MediaDatabaseError);

  EXPECT_EQ(run(db->updateMediaMessageId(u"m-b"_s, u"msg-9"_s)), 1);
  EXPECT_EQ(run(db->updateMediaFileType(u"m-b"_s, u"video"_s)), 1);
  const auto entity = run(db->getMediaEntity(b));
  ASSERT_TRUE(entity.has_value());
  EXPECT_EQ(entity->media.messageId, u"msg-9"_s);
  EXPECT_EQ(entity->media.type, u"video"_s);
  EXPECT_TRUE(entity->media.updatedAt.has_value());
  EXPECT_FALSE(run(db->getMediaEntity(999)).has_value());

  // Two file rows: the path lookup answers one of them; the entity read refuses the ambiguity.
  run(db->insertMediaFile(file(a, u"/tmp/a2.png"_s)));
  EXPECT_TRUE(run(db->getMediaFilePath(a)).has_value());
  EXPECT_THROW(run(db->getMediaEntity(a)), MediaDatabaseError);
  // The return value counts the file rows removed: both of those inserted for a.
  EXPECT_EQ(run(db->removeMediaFile(a)), 2);
  EXPECT_FALSE(run(db->getMediaFilePath(a)).has_value());
}

TEST_F(MediaDb, TimesAreWholeSecondsAndRecordsReadAsText) {
  MessengerMediaCompanion c = media(u"m-t"_s, u"d1"_s);
  // The 900 ms tell cutting from rounding: 12:00:00.900 must read back as 12:00:00, where rounding
  // would give 12:00:01.
  const QDateTime written(QDate(2026, 12, 15), QTime(12, 0, 0, 900), QTimeZone::utc());
  c.createdAt = std::optional<QDateTime>(written);
  const qint64 id = run(db->insertMedia(c));
  const auto row = run(db->getMedia(u"m-t"_s));
  EXPECT_EQ(row->createdAt, QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0), QTimeZone::utc()));
  EXPECT_TRUE(row->toString().startsWith(u"MessengerMediaData(id: %1, mediaId: m-t, userId: lumo-1"_s.arg(id)));
  EXPECT_EQ(row->toJson()["mediaId"], "m-t");
}

TEST_F(MediaDb, RequiredColumnsAndForeignKeys) {
  MessengerMediaCompanion noType = media(u"m"_s, u"d"_s);
  // A default-constructed Column holds no value, so this insert reaches the database without its
  // type.
  noType.type = Column<QString>();
  EXPECT_THROW(run(db->insertMedia(noType)), MediaDatabaseError);
  // SQLite checks foreign keys only on a connection that has them switched on, so this also shows
  // that the database's own connection does.
  EXPECT_THROW(run(db->insertMediaFile(file(4242, u"/x"_s))), MediaDatabaseError);  // names no row
  EXPECT_EQ(run(db->countRows(u"media_file"_s)), 0);
}

TEST_F(MediaDb, DeletingADialogCascadesAndUsersKeepTheirDialogs) {
  const qint64 a = run(db->insertMedia(media(u"m1"_s, u"d1"_s)));
  const qint64 b = run(db->insertMedia(media(u"m2"_s, u"d2"_s)));
  run(db->insertMedia(media(u"m3"_s, u"d1"_s)));
  run(db->insertMedia(media(u"m4"_s, u"d3"_s, u"lumo-2"_s)));
  run(db->insertMediaFile(file(a, u"/a"_s)));
  run(db->insertMediaFile(file(b, u"/b"_s)));

  // Dialog d1 holds m1 and m3 but is listed once.
  EXPECT_EQ(run(db->getUsersAllDialogIds(u"lumo-1"_s)), (QStringList{u"d1"_s, u"d2"_s}));
  EXPECT_EQ(run(db->getUsersAllDialogIds(u"lumo-2"_s)), (QStringList{u"d3"_s}));
  // The 2 counts the media rows m1 and m3; the file row that the cascade takes along is not in it.
  EXPECT_EQ(run(db->deleteDialogMedia(u"d1"_s)), 2);
  EXPECT_EQ(run(db->countRows(u"media_file"_s)), 1);  // d2's file row stays
  EXPECT_EQ(run(db->getMediaFilePath(b)), u"/b"_s);
  run(db->clearDatabase());
  EXPECT_EQ(run(db->countRows(u"messenger_media"_s)), 0);
  EXPECT_EQ(run(db->countRows(u"media_file"_s)), 0);
}

TEST_F(MediaDb, ManyWritersAtOnce) {
  // Twenty transfers reporting at the same time: every statement lands, none blocks the caller.
  bool done[20] = {};
  std::vector<QCoro::Task<>> tasks;
  // The lambda captures nothing and takes its state as parameters, because a coroutine copies
  // those into its frame, while captures would stay behind in the lambda object. The flag is set
  // only after all four statements succeeded, so one failure makes the wait below time out.
  auto writer = [](std::shared_ptr<MediaDatabase> db, int i, bool* done) -> QCoro::Task<> {
    const QString id = u"m-"_s + QString::number(i);
    const qint64 row = co_await db->insertMedia(media(id, u"busy"_s));
    co_await db->updateMediaStatus(id, TransferStatus::running);
    co_await db->updateMediaStatus(id, TransferStatus::complete);
    co_await db->insertMediaFile(file(row, u"/f"_s + QString::number(i)));
    *done = true;
  };
  // A QCoro task starts running when it is called, so the writers overlap here. Within one writer
  // co_await keeps the order, which is why "complete" must be the last status.
  for (int i = 0; i < 20; ++i) tasks.push_back(writer(db, i, &done[i]));
  ASSERT_TRUE(testing_support::waitUntil([&] { return std::all_of(std::begin(done), std::end(done), [](bool b) { return b; }); }, 20000));
  const auto all = run(db->getMediaForDialog(u"busy"_s));
  EXPECT_EQ(all.size(), 20);
  for (const auto& v : all) EXPECT_EQ(v.media.downloadStatus, u"complete"_s);
}

TEST(MediaDbFiles, CorruptLockedAndForeignFilesFailEveryStatementClearly) {
  QTemporaryDir dir;
  {
    const QString path = dir.path() + u"/corrupt.sqlite"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    MediaDatabase db(path);
    // The second round shows that a failed open is not remembered as a good one: the same object
    // has to fail again with the same kind of error.
    for (int i = 0; i < 2; ++i) {
      try {
        run(db.getMedia(u"m"_s));
        ADD_FAILURE() << "a corrupt file answered";
      } catch (const MediaDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"media database"_s)) << e.what();
      }
    }
  }
  {
    const QString path = dir.path() + u"/v7.sqlite"_s;
    {
      // The inner block closes this connection before MediaDatabase opens the file. The version is
      // the only thing set in it, and 7 differs from the 1 that a new file gets.
      SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      raw.exec("PRAGMA user_version = 7");
    }
    MediaDatabase db(path);
    EXPECT_THROW(run(db.getUsersAllDialogIds(u"u"_s)), MediaDatabaseError);
  }
  {
    const QString path = dir.path() + u"/locked.sqlite"_s;
    MediaDatabase db(path);
    // This insert creates the file and schema before the lock is taken, so the failure below comes
    // from the lock alone.
    run(db.insertMedia(media(u"m"_s, u"d"_s)));
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_THROW(run(db.insertMedia(media(u"n"_s, u"d"_s))), MediaDatabaseError);
    other.exec("ROLLBACK");
    EXPECT_GT(run(db.insertMedia(media(u"n"_s, u"d"_s))), 0);  // works again once the lock is gone
  }
}
