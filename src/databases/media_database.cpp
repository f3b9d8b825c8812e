/*
 * Keeps records of messenger media, their files and thumbnails in an SQLite file, with all SQL
 * running on one worker thread. Each public operation packs its SQL into a function and awaits
 * run(), which queues it to the worker and brings the result or error back to the application's
 * thread. The connection opens on the first statement, creating the schema in a new file. Since
 * there is one thread and one queue, statements run one after another in the order they were
 * queued. Errors reach callers as MediaDatabaseError.
 */
#include "databases/media_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimeZone>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/app_logs.h"
#include "base/async.h"

using Json = nlohmann::ordered_json;

namespace {
const char* kMediaDatabaseTag = "MediaDatabase";

// Run only on a file whose user_version is 0, so an edit here does not alter tables that already
// exist. Deleting a messenger_media row takes its file and thumbnail rows along through the
// cascades. The time columns hold whole seconds since the epoch.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS messenger_media ("
    " id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"
    " media_id TEXT NOT NULL, user_id TEXT NOT NULL, dialog_id TEXT NOT NULL, message_id TEXT NULL,"
    " type TEXT NOT NULL, download_status TEXT NULL, created_at INTEGER NULL, updated_at INTEGER NULL)",
    "CREATE TABLE IF NOT EXISTS media_file ("
    " id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"
    " messenger_media_id INTEGER NOT NULL REFERENCES messenger_media (id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, file_path TEXT NULL, task_id TEXT NOT NULL, created_at INTEGER NULL, updated_at INTEGER NULL)",
    "CREATE TABLE IF NOT EXISTS media_thumbnail ("
    " id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"
    " messenger_media_id INTEGER NOT NULL REFERENCES messenger_media (id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, file_path TEXT NULL, task_id TEXT NOT NULL, created_at INTEGER NULL, updated_at INTEGER NULL)"};

// readJoined() reads these columns by position: 0 to 8 are the media, 9 to 15 the file, 16 to 22
// the thumbnail. Adding or moving a column means changing the offsets there too. The outer joins
// keep a media row that has no file or thumbnail and fill the gaps with NULL.
const char* kJoin =
    "SELECT m.id, m.media_id, m.user_id, m.dialog_id, m.message_id, m.type, m.download_status, m.created_at, m.updated_at,"
    " f.id, f.messenger_media_id, f.name, f.file_path, f.task_id, f.created_at, f.updated_at,"
    " t.id, t.messenger_media_id, t.name, t.file_path, t.task_id, t.created_at, t.updated_at"
    " FROM messenger_media m"
    " LEFT OUTER JOIN media_file f ON f.messenger_media_id = m.id"
    " LEFT OUTER JOIN media_thumbnail t ON t.messenger_media_id = m.id";

// Seconds, the same unit that Insert::time() writes and optTime() reads.
qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// Keeps NULL apart from an empty string, which text() cannot do because getText() gives "" for
// both.
std::optional<QString> optText(SQLite::Column c) {
  if (c.isNull()) return std::nullopt;
  return QString::fromUtf8(c.getText());
}
QString text(SQLite::Column c) { return QString::fromUtf8(c.getText()); }
std::optional<QDateTime> optTime(SQLite::Column c) {
  if (c.isNull()) return std::nullopt;
  return QDateTime::fromSecsSinceEpoch(c.getInt64(), QTimeZone::utc());
}

// Reads nine columns from index `at` on, in the order that both getMedia() and kJoin select them.
MessengerMediaData readMedia(SQLite::Statement& q, int at) {
  MessengerMediaData m;
  m.id = q.getColumn(at).getInt64();
  m.mediaId = text(q.getColumn(at + 1));
  m.userId = text(q.getColumn(at + 2));
  m.dialogId = text(q.getColumn(at + 3));
  m.messageId = optText(q.getColumn(at + 4));
  m.type = text(q.getColumn(at + 5));
  m.downloadStatus = optText(q.getColumn(at + 6));
  m.createdAt = optTime(q.getColumn(at + 7));
  m.updatedAt = optTime(q.getColumn(at + 8));
  return m;
}

std::optional<MediaFileData> readFile(SQLite::Statement& q, int at) {
  // The id is NOT NULL in its table, so NULL here can only mean that the outer join found no
  // matching row.
  if (q.getColumn(at).isNull()) return std::nullopt;
  MediaFileData f;
  f.id = q.getColumn(at).getInt64();
  f.messengerMediaId = q.getColumn(at + 1).getInt64();
  f.name = text(q.getColumn(at + 2));
  f.filePath = optText(q.getColumn(at + 3));
  f.taskId = text(q.getColumn(at + 4));
  f.createdAt = optTime(q.getColumn(at + 5));
  f.updatedAt = optTime(q.getColumn(at + 6));
  return f;
}

MessengerMediaWithFiles readJoined(SQLite::Statement& q) {
  MessengerMediaWithFiles r;
  r.media = readMedia(q, 0);
  r.file = readFile(q, 9);
  // A thumbnail has the same seven columns as a file, so readFile() reads it too.
  if (auto t = readFile(q, 16)) {
    MediaThumbnailData th;
    // Copies the shared fields into the base part of the thumbnail record.
    static_cast<MediaFileData&>(th) = *t;
    r.thumbnail = th;
  }
  return r;
}

// The present columns of a change record, as names and binders.
struct Insert {
  // Both lists grow together: the binder at index i belongs to the name at index i. Columns that
  // are not present join neither list and are left out of the INSERT, so the database fills in its
  // default.
  QStringList names;
  std::vector<std::function<void(SQLite::Statement&, int)>> binders;
  void text(const char* name, const Column<QString>& c) {
    if (!c.present) return;
    names << QString::fromLatin1(name);
    binders.push_back([v = c.value.toStdString()](SQLite::Statement& q, int i) { q.bind(i, v); });
  }
  // Present but without a value is not the same as absent: the column is then named in the INSERT
  // and bound to NULL explicitly.
  void optText(const char* name, const Column<std::optional<QString>>& c) {
    if (!c.present) return;
    names << QString::fromLatin1(name);
    binders.push_back([v = c.value](SQLite::Statement& q, int i) {
      // bind() with an index alone binds NULL.
      if (v) q.bind(i, v->toStdString());
      else q.bind(i);
    });
  }
  void time(const char* name, const Column<std::optional<QDateTime>>& c) {
    if (!c.present) return;
    names << QString::fromLatin1(name);
    binders.push_back([v = c.value](SQLite::Statement& q, int i) {
      if (v) q.bind(i, static_cast<int64_t>(v->toSecsSinceEpoch()));
      else q.bind(i);
    });
  }
  void integer(const char* name, const Column<qint64>& c) {
    if (!c.present) return;
    names << QString::fromLatin1(name);
    binders.push_back([v = c.value](SQLite::Statement& q, int i) { q.bind(i, static_cast<int64_t>(v)); });
  }
  // With media_id and type present this builds "INSERT INTO messenger_media (media_id, type)
  // VALUES (?, ?)". Only the values are bound; table and column names go into the text as they
  // are, so they must be constants from the code.
  qint64 run(SQLite::Database& db, const char* table) {
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    const std::string sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QString::fromLatin1(table), names.join(u", "), marks.join(u", "))
                                .toStdString();
    SQLite::Statement q(db, sql);
    // SQLite numbers its parameters from 1, the list from 0.
    for (size_t i = 0; i < binders.size(); ++i) binders[i](q, int(i) + 1);
    q.exec();
    // The row id is remembered per connection. No other insert can come between, because every
    // statement uses this connection on the one worker thread.
    return db.getLastInsertRowid();
  }
};

QString field(const char* name, const QString& v) { return QString::fromLatin1(name) + QStringLiteral(": ") + v; }
QString opt(const std::optional<QString>& v) { return v.value_or(QStringLiteral("null")); }
// Times are printed as ISO text here, whereas jopt() gives the number of seconds.
QString opt(const std::optional<QDateTime>& v) { return v ? v->toString(Qt::ISODate) : QStringLiteral("null"); }
// Json() is null, so an absent value still appears in the output under its key.
Json jopt(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(); }
Json jopt(const std::optional<QDateTime>& v) { return v ? Json(v->toSecsSinceEpoch()) : Json(); }
}  // namespace

// --- Records ---

QString MessengerMediaData::toString() const {
  return QStringLiteral("MessengerMediaData(") +
         QStringList{field("id", QString::number(id)), field("mediaId", mediaId), field("userId", userId),
                     field("dialogId", dialogId), field("messageId", opt(messageId)), field("type", type),
                     field("downloadStatus", opt(downloadStatus)), field("createdAt", opt(createdAt)),
                     field("updatedAt", opt(updatedAt))}
             .join(QStringLiteral(", ")) +
         u')';
}

Json MessengerMediaData::toJson() const {
  return {{"id", id},         {"mediaId", mediaId.toStdString()}, {"userId", userId.toStdString()},
          {"dialogId", dialogId.toStdString()}, {"messageId", jopt(messageId)}, {"type", type.toStdString()},
          {"downloadStatus", jopt(downloadStatus)}, {"createdAt", jopt(createdAt)}, {"updatedAt", jopt(updatedAt)}};
}

// The caller passes the record name, so a type built on this one can print itself under its own
// name.
QString MediaFileData::toString(const char* record) const {
  return QString::fromLatin1(record) + u'(' +
         QStringList{field("id", QString::number(id)), field("messengerMediaId", QString::number(messengerMediaId)),
                     field("name", name), field("filePath", opt(filePath)), field("taskId", taskId),
                     field("createdAt", opt(createdAt)), field("updatedAt", opt(updatedAt))}
             .join(QStringLiteral(", ")) +
         u')';
}

Json MediaFileData::toJson() const {
  return {{"id", id}, {"messengerMediaId", messengerMediaId}, {"name", name.toStdString()}, {"filePath", jopt(filePath)},
          {"taskId", taskId.toStdString()}, {"createdAt", jopt(createdAt)}, {"updatedAt", jopt(updatedAt)}};
}

// --- The connection, on its own thread ---

class SQLiteConnection {
 public:
  explicit SQLiteConnection(QString path) : _path(std::move(path)) {}
  SQLite::Database& db() {
    // Opening waits for the first statement, so it happens on the worker thread and a failure
    // reaches the caller of that statement.
    if (!_db) open();
    return *_db;
  }

 private:
  void open() {
    try {
      // SQLite creates a missing file but not a missing folder.
      QDir().mkpath(QFileInfo(_path).absolutePath());
      // With the timeout, a statement waits up to 1.5 seconds for a lock held by another
      // connection before it fails.
      auto db = std::make_unique<SQLite::Database>(_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                   /*busyTimeoutMs=*/1500);
      // SQLite leaves foreign keys off for each new connection, and without this the cascades in
      // kSchema would do nothing. It has no effect inside a transaction, so it comes before the
      // one below.
      db->exec("PRAGMA foreign_keys = ON");
      const int version = db->execAndGet("PRAGMA user_version").getInt();
      // A newly created file reports version 0.
      if (version == 0) {
        // Tables and version number are committed together. If a step throws, the transaction
        // rolls back, the version stays 0 and the next attempt starts over.
        SQLite::Transaction t(*db);
        for (const char* sql : kSchema) db->exec(sql);
        // This number must match kSchemaVersion, because the next opening compares the stored
        // value with it and refuses any other.
        db->exec("PRAGMA user_version = 1");
        t.commit();
      } else if (version != MediaDatabase::kSchemaVersion) {
        throw MediaDatabaseError("media database: unsupported schema version " + std::to_string(version));
      }
      // Set only once everything above has worked, so after a failure _db is still empty and db()
      // calls open() again.
      _db = std::move(db);
    } catch (const MediaDatabaseError&) {
      throw;
    } catch (const std::exception& e) {
      // Corrupt or locked: the next statement tries again.
      throw MediaDatabaseError(std::string("media database unavailable: ") + e.what());
    }
  }
  QString _path;
  std::unique_ptr<SQLite::Database> _db;
};

// Lives on the database thread as the receiver of queued calls; that is what makes them run there.
// It owns the connection, which therefore ends with it.
class MediaDatabaseWorker : public QObject {
 public:
  explicit MediaDatabaseWorker(QString path) : connection(std::move(path)) {}
  SQLiteConnection connection;
};

// Created on the first call and shared from then on. The folder depends on the organisation and
// application names, so these must be set before that call.
std::shared_ptr<MediaDatabase> MediaDatabase::instance() {
  static std::shared_ptr<MediaDatabase> db = [] {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::make_shared<MediaDatabase>(dir + QDir::separator() + QStringLiteral("media.sqlite"));
  }();
  return db;
}

MediaDatabase::MediaDatabase(QString path) : _path(std::move(path)) {
  _openConnection();
}

MediaDatabase::~MediaDatabase() {
  // quit() ends the event loop and wait() blocks until the thread is done, so the QThread member
  // is not destroyed while still running.
  _thread.quit();
  _thread.wait();
}

void MediaDatabase::_openConnection() {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("_openConnection"));
  _thread.setObjectName(QStringLiteral("media-database"));
  // Starts the thread but does not touch the file yet. The worker has no parent, as an object with
  // one cannot be moved to another thread; it is freed by the deleteLater() below when the thread
  // finishes.
  _worker = new MediaDatabaseWorker(_path);
  _worker->moveToThread(&_thread);
  QObject::connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
  _thread.start();
}

// Runs `statement` on the worker thread and resumes the awaiting coroutine on the application's
// thread. R must be a real value, so operations with nothing to answer return true. An application
// object must exist by then, as it receives the results.
template <class R>
QCoro::Task<R> MediaDatabase::run(const std::function<R(SQLiteConnection&)>& statement) {
  vx::Promise<R> done;
  QObject* home = QCoreApplication::instance();
  QMetaObject::invokeMethod(
      _worker,
      [w = _worker, statement, done, home]() mutable {
        try {
          R r = statement(w->connection);
          // The promise is settled by a call queued to `home`, not directly, so code after
          // co_await never runs on the database thread.
          QMetaObject::invokeMethod(home, [done, r = std::move(r)]() mutable { done.resolve(std::move(r)); },
                                    Qt::QueuedConnection);
        } catch (...) {
          std::exception_ptr e;
          try {
            // Rethrows the exception just caught in order to sort it by type: MediaDatabaseError
            // passes unchanged, anything else is wrapped in one so that callers need to catch a
            // single type.
            throw;
          } catch (const MediaDatabaseError&) {
            e = std::current_exception();
          } catch (const std::exception& x) {
            e = std::make_exception_ptr(MediaDatabaseError(std::string("media database: ") + x.what()));
          } catch (...) {
            e = std::make_exception_ptr(MediaDatabaseError("media database: unknown error"));
          }
          QMetaObject::invokeMethod(home, [done, e]() mutable { done.reject(e); }, Qt::QueuedConnection);
        }
      },
      Qt::QueuedConnection);
  R r = co_await done;
  co_return r;
}

QCoro::Task<qint64> MediaDatabase::insertMedia(MessengerMediaCompanion row) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("insertMedia: mediaId: ") + row.mediaId.value);
  // The columns the schema declares NOT NULL, apart from the generated id. Checking here names the
  // problem before anything is queued; the exception surfaces when the task is awaited.
  if (!row.mediaId.present || !row.userId.present || !row.dialogId.present || !row.type.present)
    throw MediaDatabaseError("insertMedia: mediaId, userId, dialogId and type are required");
  Insert ins;
  ins.text("media_id", row.mediaId);
  ins.text("user_id", row.userId);
  ins.text("dialog_id", row.dialogId);
  ins.optText("message_id", row.messageId);
  ins.text("type", row.type);
  ins.optText("download_status", row.downloadStatus);
  ins.time("created_at", row.createdAt);
  ins.time("updated_at", row.updatedAt);
  // mutable because Insert::run() is not const and works on the lambda's own copy of the record.
  const std::function<qint64(SQLiteConnection&)> statement = [ins](SQLiteConnection& c) mutable { return ins.run(c.db(), "messenger_media"); };
  qint64 id = co_await run<qint64>(statement);
  co_return id;
}

QCoro::Task<qint64> MediaDatabase::insertMediaFile(MediaFileCompanion row) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("insertMediaFile: messengerMediaId: ") + QString::number(row.messengerMediaId.value));
  // The id must also belong to an existing messenger_media row; otherwise the foreign key makes
  // the insert fail and the task throws.
  if (!row.messengerMediaId.present || !row.name.present || !row.taskId.present)
    throw MediaDatabaseError("insertMediaFile: messengerMediaId, name and taskId are required");
  Insert ins;
  ins.integer("messenger_media_id", row.messengerMediaId);
  ins.text("name", row.name);
  ins.optText("file_path", row.filePath);
  ins.text("task_id", row.taskId);
  ins.time("created_at", row.createdAt);
  ins.time("updated_at", row.updatedAt);
  const std::function<qint64(SQLiteConnection&)> statement = [ins](SQLiteConnection& c) mutable { return ins.run(c.db(), "media_file"); };
  qint64 id = co_await run<qint64>(statement);
  co_return id;
}

QCoro::Task<std::optional<MessengerMediaData>> MediaDatabase::getMedia(QString mediaId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("getMedia: mediaId: ") + mediaId);
  const std::function<std::optional<MessengerMediaData>(SQLiteConnection&)> statement = [id = mediaId.toStdString()](SQLiteConnection& c) {
    // media_id has no unique constraint, so the query stops at one match. The column order is the
    // one readMedia() expects.
    SQLite::Statement q(c.db(),
                        "SELECT id, media_id, user_id, dialog_id, message_id, type, download_status, created_at, updated_at"
                        " FROM messenger_media WHERE media_id = ? LIMIT 1");
    q.bind(1, id);
    std::optional<MessengerMediaData> out;
    if (q.executeStep()) out = readMedia(q, 0);
    return out;
  };
  auto r = co_await run<std::optional<MessengerMediaData>>(statement);
  co_return r;
}

QCoro::Task<std::optional<MessengerMediaWithFiles>> MediaDatabase::getMediaEntity(qint64 entityId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("getMediaEntity: entityId: ") + QString::number(entityId));
  const std::function<std::optional<MessengerMediaWithFiles>(SQLiteConnection&)> statement = [entityId](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), std::string(kJoin) + " WHERE m.id = ?");
    q.bind(1, static_cast<int64_t>(entityId));
    std::optional<MessengerMediaWithFiles> out;
    while (q.executeStep()) {
      // The id is unique, but the joins multiply rows: an entity with two files and one thumbnail
      // gives two rows and ends here. With no row at all the answer is empty.
      if (out) throw MediaDatabaseError("getMediaEntity: more than one row for entity " + std::to_string(entityId));
      out = readJoined(q);
    }
    return out;
  };
  auto r = co_await run<std::optional<MessengerMediaWithFiles>>(statement);
  co_return r;
}

QCoro::Task<QMap<QString, MessengerMediaWithFiles>> MediaDatabase::getMediaForDialog(QString dialogId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("getMediaForDialog: dialogId: ") + dialogId);
  const std::function<QMap<QString, MessengerMediaWithFiles>(SQLiteConnection&)> statement = [id = dialogId.toStdString()](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), std::string(kJoin) + " WHERE m.dialog_id = ?");
    q.bind(1, id);
    QMap<QString, MessengerMediaWithFiles> out;
    while (q.executeStep()) {
      MessengerMediaWithFiles row = readJoined(q);
      // The map holds one entry per media id, so if several rows share one, the row read last
      // replaces the earlier ones.
      out.insert(row.media.mediaId, row);
    }
    return out;
  };
  auto r = co_await run<QMap<QString, MessengerMediaWithFiles>>(statement);
  co_return r;
}

QCoro::Task<std::optional<QString>> MediaDatabase::getMediaFilePath(qint64 messengerMediaId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("getMediaFilePath: messengerMediaId: ") + QString::number(messengerMediaId));
  const std::function<std::optional<QString>(SQLiteConnection&)> statement = [messengerMediaId](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "SELECT file_path FROM media_file WHERE messenger_media_id = ? LIMIT 1");
    q.bind(1, static_cast<int64_t>(messengerMediaId));
    std::optional<QString> out;
    // An empty answer can mean two things: there is no file row, or there is one whose path is
    // NULL.
    if (q.executeStep()) out = optText(q.getColumn(0));
    return out;
  };
  auto r = co_await run<std::optional<QString>>(statement);
  co_return r;
}

QCoro::Task<> MediaDatabase::updateMediaStatus(QString mediaId, TransferStatus status) {
  const QString name = transfer::transferStatusName(status);
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("updateMediaStatus: ") + name);
  const std::function<bool(SQLiteConnection&)> statement = [id = mediaId.toStdString(), name = name.toStdString()](SQLiteConnection& c) {
    SQLite::Statement find(c.db(), "SELECT id FROM messenger_media WHERE media_id = ? LIMIT 1");
    find.bind(1, id);
    // Unlike the other updates, which answer 0 when nothing matches, this one throws for an
    // unknown media id. When there is a match, only the row found here is changed.
    if (!find.executeStep()) throw MediaDatabaseError("updateMediaStatus: no row for media " + id);
    const int64_t rowId = find.getColumn(0).getInt64();
    SQLite::Statement q(c.db(), "UPDATE messenger_media SET download_status = ?, updated_at = ? WHERE id = ?");
    q.bind(1, name);
    q.bind(2, static_cast<int64_t>(now()));
    q.bind(3, rowId);
    q.exec();
    return true;
  };
  co_await run<bool>(statement);
}

QCoro::Task<int> MediaDatabase::updateMediaMessageId(QString mediaId, QString messageId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("updateMediaMessageId: mediaId: ") + mediaId + QStringLiteral(", messageId: ") + messageId);
  const std::function<int(SQLiteConnection&)> statement = [id = mediaId.toStdString(), msg = messageId.toStdString()](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "UPDATE messenger_media SET message_id = ?, updated_at = ? WHERE media_id = ?");
    q.bind(1, msg);
    q.bind(2, static_cast<int64_t>(now()));
    q.bind(3, id);
    // exec() gives the number of rows changed: 0 when the media id is unknown, and more than 1 if
    // several rows carry it.
    return q.exec();
  };
  int n = co_await run<int>(statement);
  co_return n;
}

QCoro::Task<int> MediaDatabase::updateMediaFileType(QString mediaId, QString type) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("updateMediaFileType: mediaId: ") + mediaId + QStringLiteral(", type: ") + type);
  const std::function<int(SQLiteConnection&)> statement = [id = mediaId.toStdString(), t = type.toStdString()](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "UPDATE messenger_media SET type = ?, updated_at = ? WHERE media_id = ?");
    q.bind(1, t);
    q.bind(2, static_cast<int64_t>(now()));
    q.bind(3, id);
    return q.exec();
  };
  int n = co_await run<int>(statement);
  co_return n;
}

// Deletes the file rows of one media entry and answers how many there were. The messenger_media
// row and its thumbnails stay, and nothing on disk is touched.
QCoro::Task<int> MediaDatabase::removeMediaFile(qint64 messengerMediaId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("removeMediaFile: messengerMediaId: ") + QString::number(messengerMediaId));
  const std::function<int(SQLiteConnection&)> statement = [messengerMediaId](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "DELETE FROM media_file WHERE messenger_media_id = ?");
    q.bind(1, static_cast<int64_t>(messengerMediaId));
    return q.exec();
  };
  int n = co_await run<int>(statement);
  co_return n;
}

QCoro::Task<int> MediaDatabase::deleteDialogMedia(QString dialogId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("deleteDialogMedia: dialogId: ") + dialogId);
  const std::function<int(SQLiteConnection&)> statement = [id = dialogId.toStdString()](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "DELETE FROM messenger_media WHERE dialog_id = ?");
    q.bind(1, id);
    // File and thumbnail rows go with their media through the cascade but are not counted: three
    // media with one file each give 3, not 6.
    return q.exec();
  };
  int n = co_await run<int>(statement);
  co_return n;
}

QCoro::Task<QStringList> MediaDatabase::getUsersAllDialogIds(QString userId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("getUsersAllDialogIds: userId: ") + userId);
  const std::function<QStringList(SQLiteConnection&)> statement = [id = userId.toStdString()](SQLiteConnection& c) {
    // Ordering by id lists the dialogs by their first stored media: rows for A, B, A give A, B.
    SQLite::Statement q(c.db(), "SELECT dialog_id FROM messenger_media WHERE user_id = ? ORDER BY id");
    q.bind(1, id);
    QStringList out;
    while (q.executeStep()) {
      const QString d = text(q.getColumn(0));
      if (!out.contains(d)) out << d;
    }
    return out;
  };
  QStringList ids = co_await run<QStringList>(statement);
  co_return ids;
}

QCoro::Task<> MediaDatabase::clearDatabase() {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("clearDatabase"));
  const std::function<bool(SQLiteConnection&)> statement = [](SQLiteConnection& c) {
    // Child tables go first, so the last statement finds nothing left to cascade to. The schema
    // and its version stay, and because of AUTOINCREMENT new rows do not reuse the old ids.
    c.db().exec("DELETE FROM media_thumbnail");
    c.db().exec("DELETE FROM media_file");
    c.db().exec("DELETE FROM messenger_media");
    return true;
  };
  co_await run<bool>(statement);
}

// Takes the row id, not the media id, so the answer is 0 or 1; file and thumbnail rows follow
// through the cascade.
QCoro::Task<int> MediaDatabase::deleteMediaRow(qint64 entityId) {
  AppLogs::d(kMediaDatabaseTag, QStringLiteral("deleteMediaRow: entityId: ") + QString::number(entityId));
  const std::function<int(SQLiteConnection&)> statement = [entityId](SQLiteConnection& c) {
    SQLite::Statement q(c.db(), "DELETE FROM messenger_media WHERE id = ?");
    q.bind(1, static_cast<int64_t>(entityId));
    return q.exec();
  };
  int n = co_await run<int>(statement);
  co_return n;
}

QCoro::Task<int> MediaDatabase::countRows(QString table) {
  static const QStringList tables{QStringLiteral("messenger_media"), QStringLiteral("media_file"),
                                  QStringLiteral("media_thumbnail")};
  // A table name cannot be a bound parameter and has to be joined into the SQL text, so only these
  // three exact names are let through. A table added to the schema must be listed here before it
  // can be counted.
  if (!tables.contains(table)) throw MediaDatabaseError("countRows: unknown table");
  const std::function<int(SQLiteConnection&)> statement = [sql = ("SELECT COUNT(*) FROM " + table).toStdString()](SQLiteConnection& c) {
    return c.db().execAndGet(sql).getInt();
  };
  int n = co_await run<int>(statement);
  co_return n;
}
