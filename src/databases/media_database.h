#pragma once
// "media.sqlite": the messenger media items, their local files and
// thumbnails, so that a file moved once is found again in a later run. The
// connection lives on a thread of its own and is opened by the first
// statement; every statement binds its values and answers asynchronously on
// the UI thread. A file that cannot be opened (corrupt, locked, of another
// schema version) fails every statement with MediaDatabaseError; the caller
// goes on without media history.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "transfer/file_transfer_service.h"

using transfer::TransferStatus;

class MediaDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MessengerMediaData {
  qint64 id = 0;
  QString mediaId;
  QString userId;
  QString dialogId;
  std::optional<QString> messageId;
  QString type;
  std::optional<QString> downloadStatus;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> updatedAt;

  bool operator==(const MessengerMediaData&) const = default;
  QString toString() const;
  nlohmann::ordered_json toJson() const;
};

struct MediaFileData {
  qint64 id = 0;
  qint64 messengerMediaId = 0;
  QString name;
  std::optional<QString> filePath;
  QString taskId;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> updatedAt;

  bool operator==(const MediaFileData&) const = default;
  QString toString(const char* record = "MediaFileData") const;
  nlohmann::ordered_json toJson() const;
};

struct MediaThumbnailData : MediaFileData {
  QString toString() const { return MediaFileData::toString("MediaThumbnailData"); }
};

struct MessengerMediaWithFiles {
  MessengerMediaData media;
  std::optional<MediaFileData> file;
  std::optional<MediaThumbnailData> thumbnail;
  bool operator==(const MessengerMediaWithFiles&) const = default;
};

// A column of a change record: absent, or present with a value.
template <class T>
struct Column {
  bool present = false;
  T value{};
  Column() = default;
  Column(T v) : present(true), value(std::move(v)) {}  // NOLINT: a given value is present
};

struct MessengerMediaCompanion {
  Column<QString> mediaId, userId, dialogId, type;
  Column<std::optional<QString>> messageId, downloadStatus;
  Column<std::optional<QDateTime>> createdAt, updatedAt;
};

struct MediaFileCompanion {
  Column<qint64> messengerMediaId;
  Column<QString> name, taskId;
  Column<std::optional<QString>> filePath;
  Column<std::optional<QDateTime>> createdAt, updatedAt;
};

class MediaDatabaseWorker;
class SQLiteConnection;

class MediaDatabase {
 public:
  static constexpr int kSchemaVersion = 1;
  // The one database of the run, "media.sqlite" in the application-data folder.
  static std::shared_ptr<MediaDatabase> instance();
  // A database over the given file (tests and tools).
  explicit MediaDatabase(QString path);
  ~MediaDatabase();
  MediaDatabase(const MediaDatabase&) = delete;
  MediaDatabase& operator=(const MediaDatabase&) = delete;

  QString path() const { return _path; }

  QCoro::Task<qint64> insertMedia(MessengerMediaCompanion row);
  QCoro::Task<qint64> insertMediaFile(MediaFileCompanion row);
  QCoro::Task<std::optional<MessengerMediaData>> getMedia(QString mediaId);
  QCoro::Task<std::optional<MessengerMediaWithFiles>> getMediaEntity(qint64 entityId);
  QCoro::Task<QMap<QString, MessengerMediaWithFiles>> getMediaForDialog(QString dialogId);
  QCoro::Task<std::optional<QString>> getMediaFilePath(qint64 messengerMediaId);
  QCoro::Task<> updateMediaStatus(QString mediaId, TransferStatus status);
  QCoro::Task<int> updateMediaMessageId(QString mediaId, QString messageId);
  QCoro::Task<int> updateMediaFileType(QString mediaId, QString type);
  QCoro::Task<int> removeMediaFile(qint64 messengerMediaId);
  QCoro::Task<int> deleteDialogMedia(QString dialogId);
  QCoro::Task<QStringList> getUsersAllDialogIds(QString userId);
  QCoro::Task<> clearDatabase();
  // Removes one item's row (its file rows go by the cascade): undoes a registration that failed midway.
  QCoro::Task<int> deleteMediaRow(qint64 entityId);

  // The number of rows of "messenger_media", "media_file" or "media_thumbnail", for checks.
  QCoro::Task<int> countRows(QString table);

 private:
  template <class R>
  QCoro::Task<R> run(const std::function<R(SQLiteConnection&)>& statement);
  void _openConnection();

  QString _path;
  QThread _thread;
  MediaDatabaseWorker* _worker = nullptr;
};
