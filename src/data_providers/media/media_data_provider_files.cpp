// The media pipeline's uploads, the files it copies into the cache, and the cache's size and clearing.
#include "data_providers/media/media_data_provider.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "data_providers/media/media_data_provider_helpers.h"
#include "env/env.h"
#include "extensions/platform_file_extension.h"

using transfer::TransferTask;
using namespace media_helpers;

namespace {
// A file that cannot be opened counts as different, so the caller gives its own copy another name
// instead of relying on an unreadable one. The sizes are compared first, so a file of another
// length is never read into memory.
bool sameContent(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() != bytes.size()) return false;
  return f.readAll() == bytes;
}

// Like sameContent, but for two files on disk. Both are hashed as streams, so neither is held in
// memory as a whole. Unequal sizes end the comparison before any hashing, and a file that cannot
// be opened gives false.
bool sameFile(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
  QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
  ha.addData(&fa);
  hb.addData(&fb);
  return ha.result() == hb.result();
}
}  // namespace

bool BaseMediaDataProvider::isAllowedUploadUrl(const QUrl& url) {
  if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) return false;
  for (const QString& configured : {Env::lumoStorage(), Env::media()}) {
    const QUrl host(configured);
    if (host.scheme() == u"https" && host.host().compare(url.host(), Qt::CaseInsensitive) == 0 &&
        host.port(443) == url.port(443))
      return true;
  }
  return false;
}

TransferTask BaseMediaDataProvider::uploadTask(const QUrl& url, const QString& localPath) const {
  TransferTask task;
  task.kind = TransferTask::Kind::upload;
  task.url = url;
  const QFileInfo info(localPath);
  task.directory = info.absolutePath();
  task.filename = info.fileName();
  task.fileField = QStringLiteral("file");
  // The type comes from the file name's extension alone; the content is not read. An extension the
  // MIME database does not know yields its default type, which is sent as plain binary data.
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  task.mimeType = mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
  task.retries = 0;
  task.allowPause = false;
  return task;
}

// Works in three passes: check every address and file, register each item in the database and the
// live map, then chain the uploads. No transfer starts before all items are registered, so a
// failure in the first two passes has only rows and map entries to undo. The task finishes once
// the first upload is handed to the transfer service, not when the files have arrived.
QCoro::Task<> BaseMediaDataProvider::uploadMediaFiles(QString dialogId, QList<PlatformMediaFile> files, QString userId) {
  // Keeps the provider alive while the coroutine is suspended, since members are used after each
  // await.
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("uploadMediaFiles"));
  QList<QPair<QString, TransferTask>> tasks;
  QList<qint64> inserted;
  try {
    // Every address is checked before anything is written, so a bad one leaves no rows behind.
    QList<QPair<QUrl, QString>> targets;
    for (const PlatformMediaFile& f : files) {
      const QUrl url(f.uploadUrl);
      // The media id is the last path segment: "/upload/abc" gives "abc". A path that ends in a
      // slash gives an empty id and is refused below.
      const QString mediaId = url.path().section(u'/', -1);
      if (mediaId.isEmpty()) throw std::invalid_argument("The upload address has no media id");
      if (!isAllowedUploadUrl(url)) throw std::invalid_argument("The upload address is not on a storage host");
      if (!QFileInfo(f.localPath).isFile()) throw std::invalid_argument("The file to upload is missing");
      targets << qMakePair(url, QUrl::fromPercentEncoding(mediaId.toUtf8()));
    }
    // targets was filled in the order of files, so one index serves both lists.
    for (qsizetype i = 0; i < files.size(); ++i) {
      const PlatformMediaFile& f = files[i];
      TransferTask task = uploadTask(targets[i].first, f.localPath);
      const QString mediaId = targets[i].second;
      MessengerMediaCompanion c;
      c.mediaId = mediaId;
      c.userId = userId;
      c.dialogId = dialogId;
      c.type = mediaTypeName(PlatformFileExtension::mediaType(f.platformFile));
      c.downloadStatus = std::optional<QString>(QStringLiteral("enqueued"));
      c.createdAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
      const qint64 rowId = co_await _db->insertMedia(c);
      // Noted before the next await, so that a failure while the file row is written still gets
      // this media row deleted.
      inserted << rowId;
      // The file row points at its media row through rowId, which is why the media row has to be
      // inserted first.
      MediaFileCompanion fc;
      fc.messengerMediaId = rowId;
      fc.name = task.filename;
      fc.filePath = std::optional<QString>(f.localPath);
      fc.taskId = task.taskId;
      fc.createdAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
      co_await _db->insertMediaFile(fc);
      // Reads the two rows back as one entity for the live map. If the row is no longer there, the
      // item is neither shown nor uploaded.
      std::optional<MessengerMediaWithFiles> entity = co_await _db->getMediaEntity(rowId);
      if (!entity) continue;
      MediaStreamValue v;
      v.media = *entity;
      v.taskStatus = TransferStatus::enqueued;
      v.progress = 0.0;
      // The item enters the live map before its upload starts, so listeners see it as enqueued
      // with progress 0 while it waits its turn.
      _values.insert(mediaId, v);
      publish();
      tasks << qMakePair(mediaId, task);
    }
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("uploadMediaFiles"));
    // A failed registration leaves no rows or echoes of this call behind.
    std::exception_ptr error = std::current_exception();
    if (!tasks.isEmpty()) {
      QStringList dropped;
      for (const auto& t : tasks) dropped << t.first;
      // MediaStreamValues cannot remove a single entry, so the map is rebuilt without the dropped
      // ids. Walking keys() keeps the remaining items in their insertion order.
      MediaStreamValues kept;
      for (const QString& k : _values.keys())
        if (!dropped.contains(k)) kept.insert(k, *_values.find(k));
      _values = kept;
      publish();
    }
    // A coroutine may not await inside a catch block, so the deletions run detached and the error
    // is rethrown without waiting for them.
    for (qint64 rowId : inserted) vx::detach(discard(_db->deleteMediaRow(rowId)), QStringLiteral("uploadMediaFiles"));
    ApiException::rethrow(error);
  }
  // One after another, in the order chosen: the service files each as a message when it has
  // arrived, so files sent at once would otherwise show in the order they happened to finish.
  std::weak_ptr<BaseMediaDataProvider> weak = self;
  std::function<void()> next;
  // The chain is built from the last file to the first, because each link has to capture the one
  // after it. For files A, B and C, the first round makes C with an empty successor, the second
  // makes B holding C, the third makes A holding B. The capture copies the old value of next
  // before the assignment replaces it.
  for (qsizetype i = tasks.size() - 1; i >= 0; --i) {
    const QString mediaId = tasks[i].first;
    const TransferTask task = tasks[i].second;
    _activeTransfers.insert(mediaId, task.taskId);  // queued: not offered for a second start meanwhile
    next = [weak, mediaId, task, next] {
      if (auto s = weak.lock()) s->uploadMediaFile(mediaId, task, next);
    };
  }
  // next is empty when there was nothing to upload; otherwise this starts the first file, and each
  // finished upload starts its successor.
  if (next) next();
}

// The callbacks hold the provider weakly, so a running transfer does not keep it alive. Both
// callers end up here: the queue from uploadMediaFiles, whose ids are already marked active, and
// _retryUpload, which relies on the mark set here.
void BaseMediaDataProvider::uploadMediaFile(QString mediaId, TransferTask task, std::function<void()> next) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("uploadMediaFile: mediaId: ") + mediaId);
  _activeTransfers.insert(mediaId, task.taskId);
  std::weak_ptr<BaseMediaDataProvider> weak = shared_from_this();
  const QString taskId = task.taskId;
  _transfers.start(
      task,
      [weak, mediaId](double p) {
        if (auto s = weak.lock()) s->report(mediaId, std::nullopt, p, std::nullopt);
      },
      [weak, mediaId](TransferStatus st) {
        if (auto s = weak.lock()) s->report(mediaId, st, std::nullopt, std::nullopt);
      },
      [weak, mediaId, taskId, next](const transfer::TaskResult& r) {
        auto s = weak.lock();
        // With the provider gone, next is not called either, so the rest of the queue is dropped.
        if (!s) return;
        if (r.status == TransferStatus::failed) {
          // A cancellation arrives as a failed result and is told apart by its parsed type. It is
          // reported as a status of its own, whereas other failures report just the error type.
          const MediaErrorType type = _parseErrorType(r.failure);
          if (type == MediaErrorType::canceled) {
            AppLogs::w(kMediaDataProviderTag, QStringLiteral("uploadMediaFile: upload cancelled. MediaId: ") + mediaId);
            s->report(mediaId, TransferStatus::canceled, std::nullopt, std::nullopt);
          } else {
            AppLogs::w(kMediaDataProviderTag, QStringLiteral("uploadMediaFile: upload failed. MediaId: ") + mediaId);
            s->report(mediaId, std::nullopt, std::nullopt, type);
          }
        }
        // A chat closed meanwhile no longer takes reports: the end is stored here, not left "running".
        if (!s->_values.contains(mediaId))
          vx::detach(s->_db->updateMediaStatus(mediaId, r.status), QStringLiteral("uploadMediaFile"));
        // Only this task's own entry is removed. If the same media id has since been given another
        // task, the ids differ and the newer entry stays.
        if (s->_activeTransfers.value(mediaId) == taskId) s->_activeTransfers.remove(mediaId);
        // Runs after a failure or a cancellation too, so one bad file does not hold up those
        // behind it.
        if (next) next();
      });
}

// Sends a file again from the path stored with its row, to an address built from the media id. It
// returns without an error when a transfer is already active, when the row or path is missing, or
// when the file or address is not acceptable.
QCoro::Task<> BaseMediaDataProvider::_retryUpload(qint64 entityId, QString mediaId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("_retryUpload: mediaId: ") + mediaId);
  if (_activeTransfers.contains(mediaId)) co_return;
  std::optional<MessengerMediaWithFiles> entity = co_await _db->getMediaEntity(entityId);
  if (!entity || !entity->file || !entity->file->filePath) co_return;
  // Asked a second time because another call may have started a transfer while the database was
  // awaited. Nothing is awaited from here until uploadMediaFile sets the mark.
  if (_activeTransfers.contains(mediaId)) co_return;
  const QString path = *entity->file->filePath;
  // Only our own copies in the media cache are sent again.
  if (!QFileInfo(path).isFile() || !media_paths::isInside(media_paths::mediaCacheFolder(), path)) co_return;
  const QUrl url(joinUrl(Env::media(), QStringLiteral("/upload/") + encodedId(mediaId)));
  if (!isAllowedUploadUrl(url)) co_return;
  uploadMediaFile(mediaId, uploadTask(url, path));
}

QCoro::Task<std::optional<MessengerMediaData>> BaseMediaDataProvider::getMediaEntityById(QString mediaId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getMediaEntityById: entityId: ") + mediaId);
  std::optional<MessengerMediaData> r = co_await _db->getMedia(mediaId);
  co_return r;
}

// Returns the path of the copy inside the dialog's cache folder. An empty path throws
// std::invalid_argument; a missing source, an unusable folder or a failed copy throws
// FileSystemError. Each failure inside the try is logged and passed on unchanged.
QCoro::Task<QString> BaseMediaDataProvider::copyFileToAppMemory(QString filePath, QString dialogId) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("copyFileToAppMemory: filePath: ") + filePath + QStringLiteral(", dialogId: ") + dialogId);
  if (filePath.isEmpty()) {
    AppLogs::w(kMediaDataProviderTag, QStringLiteral("copyFileToAppMemory: invalid file path"));
    throw std::invalid_argument("File path cannot be empty");
  }
  try {
    const QFileInfo source(filePath);
    if (!source.isFile()) {
      AppLogs::d(kMediaDataProviderTag, QStringLiteral("copyFileToAppMemory: source file does not exist"));
      throw FileSystemError(QStringLiteral("Failed to copy file to temporary directory"), filePath);
    }
    const QString folder = media_paths::dialogCacheFolder(dialogId);
    if (!ensureFolder(folder))
      throw FileSystemError(QStringLiteral("Failed to copy file to temporary directory"), filePath);
    QString name = media_paths::safeFileName(source.fileName());
    QString target = folder + u'/' + name;
    // The same file again is reused; another file of that name gets a name of its own.
    if (QFileInfo::exists(target) && !sameFile(target, source.absoluteFilePath())) {
      name = media_paths::uniqueFileName(folder, name);
      target = folder + u'/' + name;
    }
    // The target still exists here only when its content equals the source, and then no copy is
    // made. A second, different "photo.jpg" was renamed to the form "photo (n).jpg" above and gets
    // copied.
    if (!QFileInfo::exists(target)) {
      if (!media_paths::isInside(folder, target))
        throw FileSystemError(QStringLiteral("Failed to copy file to temporary directory"), filePath);
      QFile src(source.absoluteFilePath());
      // QFile::copy does not overwrite: if a file has appeared under this name meanwhile, the copy
      // fails and throws.
      if (!src.copy(target))
        throw FileSystemError(QStringLiteral("Failed to copy file to temporary directory"), filePath, src.errorString());
    }
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("copyFileToAppMemory: file successfully copied to: ") + target);
    co_return target;
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("copyFileToAppMemory"));
    throw;
  }
}

// Follows the naming and reuse rules of copyFileToAppMemory for content that exists only in
// memory: equal bytes under the same name are reused, different ones get a unique name.
QCoro::Task<QString> BaseMediaDataProvider::copyVirtualFileToAppMemory(QByteArray bytes, QString dialogId, QString fileName) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("copyVirtualFileToAppMemory: dialogId: ") + dialogId);
  try {
    const QString folder = media_paths::dialogCacheFolder(dialogId);
    if (!ensureFolder(folder)) throw FileSystemError(QStringLiteral("Cannot create the folder"), folder);
    QString name = media_paths::safeFileName(fileName);
    QString target = folder + u'/' + name;
    if (QFileInfo::exists(target) && !sameContent(target, bytes)) {
      name = media_paths::uniqueFileName(folder, name);
      target = folder + u'/' + name;
    }
    if (!QFileInfo::exists(target)) {
      if (!media_paths::isInside(folder, target)) throw FileSystemError(QStringLiteral("The file leaves its folder"), target);
      // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
      // partial file under the target name for a later call to find.
      QSaveFile out(target);
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw FileSystemError(QStringLiteral("Cannot write"), target, out.errorString());
    }
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("copyVirtualFileToAppMemory: file successfully copied to: ") + target);
    co_return target;
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("copyVirtualFileToAppMemory"));
    throw;
  }
}

QCoro::Task<qint64> BaseMediaDataProvider::getMediaCacheSize() {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getMediaCacheSize"));
  const QString folder = media_paths::mediaCacheFolder();
  // A link in the cache's place is not a folder of ours: what it points at is not counted.
  if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink()) {
    AppLogs::w(kMediaDataProviderTag, QStringLiteral("getMediaCacheSize: media directory does not exist"));
    co_return 0;
  }
  qint64 size = 0;
  // Hidden files count towards the size, links do not. Linked folders are not entered either,
  // because the iterator is not told to follow them.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    size += it.fileInfo().size();
  }
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getMediaCacheSize: size: ") + QString::number(size) + QStringLiteral(" bytes"));
  co_return size;
}

QCoro::Task<> BaseMediaDataProvider::deleteCachedMedia() {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteCachedMedia"));
  // Clearing the database runs detached, so this method's outcome depends on the files alone. The
  // live map is left as it is; clearMediaCache empties that.
  vx::detach(_db->clearDatabase(), QStringLiteral("deleteCachedMedia"));
  const QString folder = media_paths::mediaCacheFolder();
  const QFileInfo root(folder);
  if (root.isSymLink()) {
    // The client never makes its cache a link; clearing goes no further than
    // the link itself, so whatever it points at (the user's own files) stays.
    if (!QFile::remove(folder)) throw FileSystemError(QStringLiteral("Failed to delete cached media"), folder);
    AppLogs::w(kMediaDataProviderTag, QStringLiteral("deleteCachedMedia: removed a link in the cache's place: ") + folder);
  } else if (root.isDir()) {
    // Links inside are removed as links, never followed (QDir's own rule).
    if (!QDir(folder).removeRecursively()) {
      AppLogs::e(kMediaDataProviderTag, QStringLiteral("deleteCachedMedia"));
      throw FileSystemError(QStringLiteral("Failed to delete cached media"), folder);
    }
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteCachedMedia: deleted files from: ") + folder);
  } else {
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteCachedMedia: no files found at: ") + folder);
  }
  co_return;
}

QCoro::Task<> BaseMediaDataProvider::deleteDialogMedia(QString dialogId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteDialogMedia: dialogId: ") + dialogId);
  vx::detach(discard(_db->deleteDialogMedia(dialogId)), QStringLiteral("deleteDialogMedia"));
  const QString folder = media_paths::dialogCacheFolder(dialogId);
  // The check works on the resolved path, so a dialog folder that leads outside the media cache is
  // left alone.
  if (QFileInfo(folder).isDir() && media_paths::isInside(media_paths::mediaCacheFolder(), folder)) {
    QDir(folder).removeRecursively();
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteDialogMedia: deleted files from: ") + folder);
  } else {
    AppLogs::d(kMediaDataProviderTag, QStringLiteral("deleteDialogMedia: no files found at: ") + folder);
  }
  co_return;
}

QCoro::Task<QStringList> BaseMediaDataProvider::getUsersAllDialogIds(QString userId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getUsersAllDialogIds: userId: ") + userId);
  QStringList ids = co_await _db->getUsersAllDialogIds(userId);
  co_return ids;
}

// Empties the live map only, without a publication; files, rows and running transfers stay. An
// upload that ends afterwards no longer finds its id in the map and stores its final status in the
// database instead.
void BaseMediaDataProvider::clearMediaCache() {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("clearMediaCache"));
  _values.clear();
}

// Forgets the transfers as well as the map, but does not stop them at the service. While the
// object lives, their end callbacks still run and write the final status to the database.
void BaseMediaDataProvider::dispose() {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("dispose"));
  _values.clear();
  _activeTransfers.clear();
}
