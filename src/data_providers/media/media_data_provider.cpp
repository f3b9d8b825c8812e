// The media pipeline: the state map and its stream, paths, per-dialog requests and downloads, desktop extras.
#include "data_providers/media/media_data_provider.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "data_providers/media/media_data_provider_helpers.h"
#include "env/env.h"
#include "extensions/platform_file_extension.h"
#include "services/digest_helper.h"

using transfer::TransferTask;

using namespace media_helpers;

// --- MediaStreamValues ---

void MediaStreamValues::insert(const QString& id, MediaStreamValue v) {
  // _index maps an id to its position in the parallel lists _keys and _values. A known id is
  // replaced in place, so the order of first insertion is kept: after a, b, a the order is still
  // a, b.
  auto it = _index.find(id);
  if (it != _index.end()) {
    _values[*it] = std::move(v);
    return;
  }
  // The size is read before the key is appended, so it equals the position the new key and value
  // are about to take. Both lists must grow together.
  _index.insert(id, _keys.size());
  _keys << id;
  _values << std::move(v);
}

void MediaStreamValues::clear() {
  // The three containers are emptied together; an index entry that outlived its value would point
  // past the end of the list.
  _index.clear();
  _keys.clear();
  _values.clear();
}

// --- Paths ---

namespace media_paths {

QString mediaCacheFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  return base + QStringLiteral("/media");
}

// Gives a folder name that cannot leave the cache folder. An id of up to 128 letters, digits,
// underscores and hyphens that starts with a letter or digit is used as it is. Others, such as
// "../x", become "d-" and the first 32 hex digits of their SHA-256, so the same id gives the same
// folder on each run.
QString dialogFolderName(const QString& dialogId) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,127}$"));
  if (plain.match(dialogId).hasMatch()) return dialogId;
  return QStringLiteral("d-") + QString::fromLatin1(
                                    QCryptographicHash::hash(dialogId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString dialogCacheFolder(const QString& dialogId) { return mediaCacheFolder() + u'/' + dialogFolderName(dialogId); }

// Nothing is returned when the platform names no download location. downloadOnRequest passes that
// on, and downloadFile then falls back to the dialog's cache folder.
std::optional<QString> downloadsFolder() {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (d.isEmpty()) return std::nullopt;
  return d + QStringLiteral("/Zavotel Voxline");
}

// Turns a name from a message into a single path component: some invisible characters are dropped,
// while separators and control characters become underscores. For example "a/b.txt" gives
// "a_b.txt". The result is never empty.
QString safeFileName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) {
    // Bidirectional controls would make the name read as another file type.
    if (isBidiControl(c)) continue;
    // Invisible characters would make two names that look alike differ.
    if (c.unicode() == 0x200B || c.unicode() == 0x2060 || c.unicode() == 0xFEFF) continue;
    // U+2028 and U+2029 are the Unicode line and paragraph separators, which lie outside the
    // control range tested below.
    const bool lineBreak = c.unicode() == 0x2028 || c.unicode() == 0x2029;
    out += (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f || lineBreak) ? QChar(u'_') : c;
  }
  // Trimming comes before the checks for special names, so that " .. " is recognised as ".." too.
  out = out.trimmed();
  if (out.isEmpty() || out == u"." || out == u"..") return QStringLiteral("file");
  // Hidden names would hide from the user and could meet our partial files.
  if (out.startsWith(u'.')) out.prepend(u'_');
  // The limit counts UTF-8 bytes, as Linux file systems do, and stays below their usual 255 so
  // that uniqueFileName can still add its number.
  constexpr int kMaxBytes = 200;
  if (out.toUtf8().size() > kMaxBytes) {
    const qsizetype dot = out.lastIndexOf(u'.');
    // A short extension, at most 16 UTF-16 units with its dot, survives the cut and only the stem
    // shrinks: 300 ASCII letters plus ".jpg" end as 196 letters plus ".jpg". A longer one counts
    // as part of the stem.
    QString ext = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
    QString stem = out.left(out.size() - ext.size());
    while (!stem.isEmpty() && (stem + ext).toUtf8().size() > kMaxBytes) stem.chop(1);
    // chop removes one UTF-16 unit at a time and can split a surrogate pair; the half that is left
    // is dropped as well.
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    out = stem + ext;
  }
  return out;
}

// Finds a name that is neither on disk nor promised to a running download. If "photo.jpg" and
// "photo (1).jpg" are taken, the answer is "photo (2).jpg". Nothing is created here, so the caller
// has to reserve the result before it suspends.
QString uniqueFileName(const QString& folder, const QString& name, const QSet<QString>& reserved) {
  const auto taken = [&](const QString& candidate) {
    const QString path = folder + u'/' + candidate;
    // The reserved set holds full paths, so a download of the same name into another folder does
    // not block this one.
    return QFileInfo::exists(path) || reserved.contains(path);
  };
  if (!taken(name)) return name;
  // A dot at position 0 does not start an extension, and only the last dot counts: "a.tar.gz"
  // becomes "a.tar (1).gz".
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    if (!taken(candidate)) return candidate;
  }
}

// Compares resolved paths, so symbolic links and ".." cannot make an outside file look like an
// inside one. The folder and the path's parent must exist, otherwise the answer is false; the file
// itself may be absent. The folder does not count as inside itself.
bool isInside(const QString& folder, const QString& path) {
  const QString f = QFileInfo(folder).canonicalFilePath();
  if (f.isEmpty()) return false;
  const QFileInfo p(path);
  const QString dir = p.absoluteDir().canonicalPath();
  if (dir.isEmpty()) return false;
  // canonicalFilePath is empty for a file that does not exist, so in that case the resolved parent
  // and the plain name are joined instead.
  const QString resolved = p.exists() ? p.canonicalFilePath() : dir + u'/' + p.fileName();
  // The slash keeps a sibling out: "/c/media2/x" starts with "/c/media" but not with "/c/media/".
  return resolved.startsWith(f + u'/');
}

}  // namespace media_paths

// --- Provider ---

std::shared_ptr<MediaDataProvider> MediaDataProvider::create() {
  // The provider has to be owned by a shared_ptr, because its coroutines call shared_from_this to
  // stay alive while they are suspended.
  return std::make_shared<DesktopMediaDataProvider>(transfer::FileTransferService::instance(), MediaDatabase::instance());
}

BaseMediaDataProvider::BaseMediaDataProvider(transfer::FileTransferService& transfers, std::shared_ptr<MediaDatabase> db)
    : _transfers(transfers), _db(std::move(db)) {}

// Listeners receive the whole map, not the entry that changed, and it can hold media of several
// dialogs.
void BaseMediaDataProvider::publish() { _controller.add(_values); }

// Merges the dialog's database rows into the map and publishes the result. Entries of other
// dialogs stay, and the stored status replaces the one in memory.
QCoro::Task<> BaseMediaDataProvider::getStreamUpdatesFromDb(QString dialogId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getStreamUpdatesFromDb"));
  QMap<QString, MessengerMediaWithFiles> rows = co_await _db->getMediaForDialog(dialogId);
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    MediaStreamValue v;
    v.media = it.value();
    if (it.value().media.downloadStatus) v.taskStatus = transfer::transferStatusFromName(*it.value().media.downloadStatus);
    // Progress is carried over from the old entry, since the row read here does not supply it; an
    // earlier error is not carried over. The pointer leads into the map, so it is used before the
    // insert.
    if (const MediaStreamValue* old = _values.find(it.key())) v.progress = old->progress;
    _values.insert(it.key(), std::move(v));
  }
  publish();
}

// Applies progress, then status, then error to one entry and publishes once. An id that is not in
// the map is ignored before the database is touched, so getStreamUpdatesFromDb must have loaded it
// first.
QCoro::Task<> BaseMediaDataProvider::updateMediaStream(QString mediaId, std::optional<TransferStatus> status,
                                                       std::optional<double> progress,
                                                       std::optional<MediaErrorType> errorType) {
  auto self = shared_from_this();
  if (!_values.contains(mediaId)) co_return;
  if (progress) {
    const MediaStreamValue* v = _values.find(mediaId);
    // Once progress has reached 1.0 it stays there, so a late report of 0.98 cannot move it back.
    if (v->progress != 1.0) _values.insert(mediaId, v->copyWith(std::nullopt, progress, std::nullopt));
  }
  if (status) {
    // Memory changes before the database write is awaited, so code that runs during the wait
    // already sees the new status.
    _values.insert(mediaId, _values.find(mediaId)->copyWith(status, std::nullopt, std::nullopt));
    co_await _db->updateMediaStatus(mediaId, *status);
  }
  if (errorType) {
    // The entry is looked up again because the map may have changed while the status was being
    // written; an earlier pointer could be stale and the entry may be gone. A completed transfer
    // takes no error.
    const MediaStreamValue* v = _values.find(mediaId);
    if (v && v->taskStatus != TransferStatus::complete) _values.insert(mediaId, v->copyWith(std::nullopt, std::nullopt, errorType));
  }
  if (_values.contains(mediaId)) publish();
}

// Lets plain callbacks, which cannot await, start an update. It returns without waiting for the
// database write, so updates may overlap at that point.
void BaseMediaDataProvider::report(const QString& mediaId, std::optional<TransferStatus> s, std::optional<double> p,
                                   std::optional<MediaErrorType> e) {
  vx::detach(updateMediaStream(mediaId, s, p, e), QStringLiteral("updateMediaStream"));
}

// Loads the dialog's rows first and attaches the listener afterwards; a failed load is logged and
// the listener is attached all the same. The subscription is returned before that work has to be
// finished.
vx::Subscription BaseMediaDataProvider::dialogMediaStream(QString dialogId, Listener listener) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("dialogMediaStream"));
  // Shared by the loading coroutine and the returned subscription. A cancel during the load clears
  // `active`, so the listener is never attached; a later cancel ends the inner subscription.
  struct Pending {
    bool active = true;
    vx::Subscription inner;
  };
  auto pending = std::make_shared<Pending>();
  // The lambda captures nothing and takes its state as parameters. Parameters are copied into the
  // coroutine frame, whereas captures would live in the closure, which is destroyed when this
  // function returns while the load may still be suspended.
  auto start = [](std::shared_ptr<BaseMediaDataProvider> self, QString dialogId, Listener listener,
                  std::shared_ptr<Pending> pending) -> QCoro::Task<> {
    try {
      co_await self->getStreamUpdatesFromDb(dialogId);
    } catch (...) {
      AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("dialogMediaStream"));
    }
    if (pending->active) pending->inner = self->_controller.listen(std::move(listener));
  };
  vx::detach(start(shared_from_this(), dialogId, std::move(listener), pending), QStringLiteral("dialogMediaStream"));
  return vx::Subscription([pending] {
    pending->active = false;
    pending->inner.cancel();
  });
}

// Brings the stored rows in line with the media of these messages and downloads missing images one
// after another. Each item has its own try block, so one failure is logged and the next item still
// gets its turn.
QCoro::Task<> BaseMediaDataProvider::requestMediaFiles(QString dialogId, QString userId,
                                                       QList<MessengerDialogChatMessage> messages) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("requestMediaFiles: dialogId: ") + dialogId);
  for (const MessengerDialogChatMessage& message : messages) {
    if (!message.media) continue;
    for (const MessengerDialogMedia& item : *message.media) {
      try {
        std::optional<MessengerMediaData> row = co_await _db->getMedia(item.id);
        qint64 entityId = 0;
        bool download = false;
        if (!row) {
          MessengerMediaCompanion c;
          c.mediaId = item.id;
          c.userId = userId;
          c.dialogId = dialogId;
          c.messageId = std::optional<QString>(message.id);
          c.type = item.fileType;
          c.downloadStatus = std::optional<QString>(QStringLiteral("enqueued"));
          c.createdAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
          entityId = co_await _db->insertMedia(c);
          // The map has to know the new id before the download starts, because updateMediaStream
          // drops reports for unknown ids.
          co_await getStreamUpdatesFromDb(dialogId);
          download = true;
        } else {
          entityId = row->id;
          co_await updateEntityIfNeeded(*row, item.fileType, item.id, message.id);
          std::optional<QString> path = co_await _db->getMediaFilePath(entityId);
          // Both the file row and the file on disk are needed; the user or the system may have
          // removed a cached file.
          const bool present = path && QFileInfo::exists(*path);
          // A row marked complete whose file is gone loses its file row and goes back to enqueued,
          // so it no longer points at a missing file.
          if (!present && row->downloadStatus == u"complete") {
            co_await _db->removeMediaFile(entityId);
            co_await updateMediaStream(item.id, TransferStatus::enqueued, std::nullopt, std::nullopt);
          }
          // The retry is detached so that it does not hold up the remaining items.
          if (mediaStatusFromCode(item.status) == MediaStatus::processing &&
              message.direction == MessengerDialogChatMessageDirection::fromManager)
            vx::detach(_retryUpload(entityId, item.id), QStringLiteral("_retryUpload"));
          // A known item is fetched again only when its file is absent, its status is not -1 and
          // the message has no error. A new item skips these checks.
          download = !(present || item.status == -1 || message.error);
        }
        // Only named images are fetched unasked; other types wait for downloadOnRequest.
        if (download && item.fileType == u"image" && !item.fileName.isEmpty())
          co_await downloadFile(dialogId, item, message.id, entityId);
      } catch (...) {
        AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("requestMediaFiles"));
      }
    }
  }
  // downloadFile writes the file row after the transfer has reported its end, so this last load is
  // what brings the new paths to the listeners.
  try {
    co_await getStreamUpdatesFromDb(dialogId);
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("requestMediaFiles"));
  }
}

// Repairs a row left by an earlier run or stored with less information. The row is a copy: changes
// go to the database and the caller's values stay as they were.
QCoro::Task<> BaseMediaDataProvider::updateEntityIfNeeded(MessengerMediaData row, QString fileType, QString mediaId,
                                                          QString messageId) {
  auto self = shared_from_this();
  if (row.type != fileType) co_await _db->updateMediaFileType(mediaId, fileType);
  if (row.downloadStatus == u"running" && !_activeTransfers.contains(mediaId)) {
    // Cut off (an earlier run ended mid-transfer): complete when its file is there, else offered
    // again; a file row is written only once a download has finished, so a partial never counts.
    const std::optional<QString> path = co_await _db->getMediaFilePath(row.id);
    if (path && QFileInfo(*path).isFile()) {
      co_await _db->updateMediaStatus(mediaId, TransferStatus::complete);
    } else {
      co_await _db->removeMediaFile(row.id);
      co_await _db->updateMediaStatus(mediaId, TransferStatus::enqueued);
    }
  }
  // A message id is filled in only when it is missing. downloadOnRequest depends on it, as it
  // skips rows without one.
  if (!row.messageId) co_await _db->updateMediaMessageId(mediaId, messageId);
}

QList<QPair<QByteArray, QByteArray>> BaseMediaDataProvider::getHeaders(const QString& mediaId, const QString& messageId) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("getHeaders: mediaId: ") + mediaId + QStringLiteral(", messageId: ") + messageId);
  return {{"zv-media-hash", getMediaFileHash(mediaId, messageId).toUtf8()}, {"zv-timestamp", getTimestamp().toUtf8()}};
}

// Looks for a cancellation in the top-level description first, then maps the text in
// error.description, as in {"error":{"description":"..."}}. A missing failure, another shape or an
// exception while reading gives `unknown`.
MediaErrorType BaseMediaDataProvider::_parseErrorType(const std::optional<transfer::TaskFailure>& failure) {
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("_parseErrorType"));
  if (!failure) return MediaErrorType::unknown;
  try {
    const auto form = failure->toJson();
    if (form.value("description", std::string()) == "Bad state: Canceled") return MediaErrorType::canceled;
    auto e = form.find("error");
    if (e != form.end() && e->is_object()) {
      auto d = e->find("description");
      if (d != e->end() && d->is_string()) return mediaErrorTypeFromMessage(QString::fromStdString(d->get<std::string>()));
    }
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("_parseErrorType"));
  }
  return MediaErrorType::unknown;
}

// Runs one transfer from the name reservation to the stored file row. A second call for the same
// media returns normally without waiting for the first. Failures to create the folder or to run
// the transfer are thrown, while a transfer that ends as failed is only reported.
QCoro::Task<> BaseMediaDataProvider::downloadFile(QString dialogId, MessengerDialogMedia media, QString messageId,
                                                  qint64 entityId, std::optional<QString> downloadPath) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("downloadFile: mediaId: ") + media.id + QStringLiteral(", messageId: ") + messageId);
  // There is no co_await between this check and the insert into _activeTransfers, so two calls on
  // the same thread cannot both get through.
  if (_activeTransfers.contains(media.id)) {
    AppLogs::w(kMediaDataProviderTag, QStringLiteral("downloadFile: already downloading: ") + media.id);
    co_return;
  }
  const QString folder = downloadPath.value_or(media_paths::dialogCacheFolder(dialogId));
  if (!ensureFolder(folder))
    ApiException::rethrow(std::make_exception_ptr(FileSystemError(QStringLiteral("Cannot create the folder"), folder)));
  TransferTask task;
  task.kind = TransferTask::Kind::download;
  task.url = QUrl(joinUrl(Env::lumoStorage(), QStringLiteral("/file/") + encodedId(media.id)));
  task.headers = getHeaders(media.id, messageId);
  task.directory = QFileInfo(folder).absoluteFilePath();
  // Reserved from now on, so a second download of that name running at the same time takes another.
  const QList<QString> reserved = _reservedPaths.values();
  task.filename = media_paths::uniqueFileName(task.directory, media_paths::safeFileName(media.fileName),
                                              QSet<QString>(reserved.begin(), reserved.end()));
  task.retries = 3;
  task.allowPause = true;
  task.resumeKey = media.id;
  // From here both the normal end and the catch block must clear these three entries. A leftover
  // active entry would turn away later downloads of this media, and a leftover reservation would
  // keep its file name taken.
  _activeTransfers.insert(media.id, task.taskId);
  _downloadFolders.insert(task.taskId, task.directory);
  _reservedPaths.insert(task.taskId, task.filePath());
  const QString mediaId = media.id;
  // The callbacks hold a weak reference, so a callback kept by the transfer service does not keep
  // the provider alive; one that comes too late does nothing.
  std::weak_ptr<BaseMediaDataProvider> weak = self;
  try {
    // Named first: g++ 12 mishandles capturing lambdas made inside a co_await expression.
    const transfer::FileTransferService::ProgressFn onProgress = [weak, mediaId](double p) {
      if (auto s = weak.lock()) s->report(mediaId, std::nullopt, p, std::nullopt);
    };
    const transfer::FileTransferService::StatusFn onStatus = [weak, mediaId](TransferStatus st) {
      if (auto s = weak.lock()) s->report(mediaId, st, std::nullopt, std::nullopt);
    };
    transfer::TaskResult result = co_await _transfers.run(task, onProgress, onStatus);
    // The reservation can go once the transfer has ended: a completed file is on disk, where
    // uniqueFileName finds it by itself.
    _reservedPaths.remove(task.taskId);
    // Once the chat is closed its reports change nothing, so the end is stored here: a row left
    // "running" would otherwise outlive the transfer.
    if (!_values.contains(mediaId)) co_await _db->updateMediaStatus(mediaId, result.status);
    if (result.status == TransferStatus::complete) {
      // The name the transfer reports wins over the requested one, so the stored path matches the
      // file that was written.
      const QString name = result.savedName.isEmpty() ? task.filename : result.savedName;
      MediaFileCompanion f;
      f.messengerMediaId = entityId;
      f.name = name;
      f.filePath = std::optional<QString>(task.directory + u'/' + name);
      f.taskId = task.taskId;
      f.createdAt = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
      co_await _db->insertMediaFile(f);
    } else if (result.status == TransferStatus::failed) {
      report(mediaId, std::nullopt, std::nullopt, _parseErrorType(result.failure));
    }
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("downloadFile: Error downloading media file"));
    // cancelDownload may have removed the entry and a new download of the same media may have
    // taken its place while this one was suspended. Comparing task ids leaves the newer entry
    // alone.
    if (_activeTransfers.value(mediaId) == task.taskId) _activeTransfers.remove(mediaId);
    _downloadFolders.remove(task.taskId);
    _reservedPaths.remove(task.taskId);
    ApiException::rethrow(std::current_exception());
  }
  if (_activeTransfers.value(mediaId) == task.taskId) _activeTransfers.remove(mediaId);
  _downloadFolders.remove(task.taskId);
}


// --- Desktop ---

QCoro::Task<> DesktopMediaDataProvider::downloadOnRequest(QString dialogId, MessengerDialogMedia media) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("downloadOnRequest: mediaId: ") + media.id);
  try {
    const std::optional<QString> folder = media_paths::downloadsFolder();
    std::optional<MessengerMediaData> row = co_await _db->getMedia(media.id);
    if (row && row->messageId) {
      co_await downloadFile(dialogId, media, *row->messageId, row->id, folder);
      // Reloads after the download so that listeners get the file row written at its end.
      co_await getStreamUpdatesFromDb(dialogId);
    }
  } catch (...) {
    AppLogs::eCurrent(kMediaDataProviderTag, QStringLiteral("downloadOnRequest"));
  }
}

QCoro::Task<> DesktopMediaDataProvider::cancelDownload(MessengerDialogMedia media, QString dialogId) {
  auto self = shared_from_this();
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("cancelDownload: mediaId: ") + media.id);
  const QString taskId = _activeTransfers.value(media.id);
  // Without a running transfer there is nothing to stop, and the stored status stays as it is.
  if (taskId.isEmpty()) co_return;
  co_await _transfers.cancel(taskId);
  report(media.id, TransferStatus::canceled, std::nullopt, std::nullopt);
  // The downloadFile coroutine also ends and cleans up after a cancel, in either order with this
  // code, so the entry is removed only while it still belongs to this task.
  if (_activeTransfers.value(media.id) == taskId) _activeTransfers.remove(media.id);
  // The transfer service removed the partial file this task wrote; files of
  // the same name that were there before stay.
  AppLogs::d(kMediaDataProviderTag, QStringLiteral("cancelDownload: no file found: ") + _downloadFolders.value(taskId));
  co_await getStreamUpdatesFromDb(dialogId);
}
