#pragma once
// The media transfer pipeline: one database row per media item of the
// messages an open dialog shows, pictures downloaded at once and other files
// on request, uploads of what the user sends, and one live map from media id
// to transfer state, published on a broadcast stream.
//
// Files are written only inside the per-user media cache (one folder per
// dialog) or the downloads folder, under names made safe and unique there.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "base/broadcast.h"
#include "databases/media_database.h"
#include "models/media/media_stream_value.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "transfer/file_transfer_service.h"

// The live map in insertion order; publications hand out the map itself.
class MediaStreamValues {
 public:
  bool contains(const QString& id) const { return _index.contains(id); }
  const MediaStreamValue* find(const QString& id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_values[*it];
  }
  void insert(const QString& id, MediaStreamValue v);
  void clear();
  qsizetype size() const { return _keys.size(); }
  bool isEmpty() const { return _keys.isEmpty(); }
  const QStringList& keys() const { return _keys; }

 private:
  QHash<QString, qsizetype> _index;
  QStringList _keys;
  QList<MediaStreamValue> _values;
};

// Folders and names of the pipeline.
namespace media_paths {
// The per-user media cache (created user-only on first use).
QString mediaCacheFolder();
// A dialog id as a folder name: kept when it is a plain id, else hashed.
QString dialogFolderName(const QString& dialogId);
QString dialogCacheFolder(const QString& dialogId);
// "<Downloads>/Zavotel Voxline"; none when the platform has no Downloads folder.
std::optional<QString> downloadsFolder();
// One safe path component: separators, NUL and control characters replaced,
// "." and ".." refused, bidirectional controls dropped, bounded length (the
// extension kept).
QString safeFileName(const QString& name);
// U+200E/F, U+202A-202E, U+2066-2069, U+061C: what can make a name read as another.
inline bool isBidiControl(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}
// `name` when nothing of that name is in the folder, else "stem (n).ext".
// Never a name that a running download has reserved (`reserved`: full paths).
QString uniqueFileName(const QString& folder, const QString& name, const QSet<QString>& reserved = {});
// True when the path, once resolved, lies inside the folder.
bool isInside(const QString& folder, const QString& path);
}  // namespace media_paths

class MediaDataProvider {
 public:
  using Listener = std::function<void(const MediaStreamValues&)>;
  // The desktop variant over the process-wide transfer service and database.
  static std::shared_ptr<MediaDataProvider> create();
  virtual ~MediaDataProvider() = default;

  virtual QCoro::Task<> requestMediaFiles(QString dialogId, QString userId, QList<MessengerDialogChatMessage> messages) = 0;
  virtual vx::Subscription dialogMediaStream(QString dialogId, Listener listener) = 0;
  virtual QCoro::Task<> downloadFile(QString dialogId, MessengerDialogMedia media, QString messageId, qint64 entityId,
                                     std::optional<QString> downloadPath = std::nullopt) = 0;
  virtual QCoro::Task<> downloadOnRequest(QString dialogId, MessengerDialogMedia media) = 0;
  virtual QCoro::Task<> cancelDownload(MessengerDialogMedia media, QString dialogId) = 0;
  virtual QCoro::Task<> uploadMediaFiles(QString dialogId, QList<PlatformMediaFile> files, QString userId) = 0;
  virtual QCoro::Task<std::optional<MessengerMediaData>> getMediaEntityById(QString mediaId) = 0;
  virtual QCoro::Task<QString> copyFileToAppMemory(QString filePath, QString dialogId) = 0;
  virtual QCoro::Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, QString dialogId, QString fileName) = 0;
  virtual QCoro::Task<qint64> getMediaCacheSize() = 0;
  virtual QCoro::Task<> deleteCachedMedia() = 0;
  virtual QCoro::Task<> deleteDialogMedia(QString dialogId) = 0;
  virtual QCoro::Task<QStringList> getUsersAllDialogIds(QString userId) = 0;
  virtual void clearMediaCache() = 0;
  virtual void dispose() = 0;
};

class BaseMediaDataProvider : public MediaDataProvider, public std::enable_shared_from_this<BaseMediaDataProvider> {
 public:
  BaseMediaDataProvider(transfer::FileTransferService& transfers, std::shared_ptr<MediaDatabase> database);

  QCoro::Task<> requestMediaFiles(QString dialogId, QString userId, QList<MessengerDialogChatMessage> messages) override;
  vx::Subscription dialogMediaStream(QString dialogId, Listener listener) override;
  QCoro::Task<> downloadFile(QString dialogId, MessengerDialogMedia media, QString messageId, qint64 entityId,
                             std::optional<QString> downloadPath = std::nullopt) override;
  QCoro::Task<> uploadMediaFiles(QString dialogId, QList<PlatformMediaFile> files, QString userId) override;
  // Hands the task to the transfer service and returns at once.
  // `next` runs once this upload has ended, however it ended.
  void uploadMediaFile(QString mediaId, transfer::TransferTask task, std::function<void()> next = {});
  QCoro::Task<std::optional<MessengerMediaData>> getMediaEntityById(QString mediaId) override;
  QCoro::Task<QString> copyFileToAppMemory(QString filePath, QString dialogId) override;
  QCoro::Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, QString dialogId, QString fileName) override;
  QCoro::Task<qint64> getMediaCacheSize() override;
  QCoro::Task<> deleteCachedMedia() override;
  QCoro::Task<> deleteDialogMedia(QString dialogId) override;
  QCoro::Task<QStringList> getUsersAllDialogIds(QString userId) override;
  void clearMediaCache() override;
  void dispose() override;

  const MediaStreamValues& mediaStreamValues() const { return _values; }
  const QHash<QString, QString>& activeTransfers() const { return _activeTransfers; }
  MediaDatabase& database() const { return *_db; }

  // Refresh of a dialog's state from the database, then a publication.
  QCoro::Task<> getStreamUpdatesFromDb(QString dialogId);
  // A state change of one item (each part optional); published.
  QCoro::Task<> updateMediaStream(QString mediaId, std::optional<TransferStatus> status, std::optional<double> progress,
                                  std::optional<MediaErrorType> errorType);
  // The headers of a download: "zv-media-hash" and "zv-timestamp".
  static QList<QPair<QByteArray, QByteArray>> getHeaders(const QString& mediaId, const QString& messageId);
  static MediaErrorType _parseErrorType(const std::optional<transfer::TaskFailure>& failure);
  // An upload address is used only over https on the configured storage hosts.
  static bool isAllowedUploadUrl(const QUrl& url);

 protected:
  QCoro::Task<> updateEntityIfNeeded(MessengerMediaData row, QString fileType, QString mediaId, QString messageId);
  QCoro::Task<> _retryUpload(qint64 entityId, QString mediaId);
  void publish();
  // Fire-and-forget state changes of transfer reports.
  void report(const QString& mediaId, std::optional<TransferStatus> s, std::optional<double> p,
              std::optional<MediaErrorType> e);
  transfer::TransferTask uploadTask(const QUrl& url, const QString& localPath) const;

  transfer::FileTransferService& _transfers;
  std::shared_ptr<MediaDatabase> _db;
  MediaStreamValues _values;
  QHash<QString, QString> _activeTransfers;  // media id → task id
  QHash<QString, QString> _downloadFolders;  // task id → the folder its download writes to
  QHash<QString, QString> _reservedPaths;    // task id → the path its download will take when it ends
  vx::Broadcast<MediaStreamValues> _controller;
};

class DesktopMediaDataProvider : public BaseMediaDataProvider {
 public:
  using BaseMediaDataProvider::BaseMediaDataProvider;
  QCoro::Task<> downloadOnRequest(QString dialogId, MessengerDialogMedia media) override;
  QCoro::Task<> cancelDownload(MessengerDialogMedia media, QString dialogId) override;
};
