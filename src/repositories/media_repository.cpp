/*
 * Passes media work to a shared provider in two styles: requestMediaFiles and startManualDownload
 * start a task and detach it, so the call itself tells nothing of the outcome, while the coroutine
 * methods return a task to await. The user id is read anew on each call that needs it, so a change
 * of the stored user takes effect at the next call. Clearing and disposing act on the provider
 * itself, and so on whoever else holds it.
 */
#include "repositories/media_repository.h"

#include "app/app_logs.h"
#include "base/async.h"
#include "data_providers/user_data_provider.h"

namespace {
const char* kMissing = "the user has no messenger manager id";
}

MediaRepository::MediaRepository(std::shared_ptr<UserDataProvider> users, std::shared_ptr<MediaDataProvider> provider)
    : _users(std::move(users)), _provider(std::move(provider)) {}

// No user, no lumoId and an empty lumoId all become nullopt, so callers need one test and never
// pass on an empty id.
std::optional<QString> MediaRepository::_userId() const {
  const std::optional<User> user = _users->getUser();
  if (!user || !user->lumoId || user->lumoId->isEmpty()) return std::nullopt;
  return user->lumoId;
}

void MediaRepository::requestMediaFiles(const QString& dialogId, const QList<MessengerDialogChatMessage>& messages) {
  const auto userId = _userId();
  if (!userId) {
    AppLogs::w(this, QStringLiteral("requestMediaFiles: ") + QLatin1String(kMissing));
    return;
  }
  vx::detach(_provider->requestMediaFiles(dialogId, *userId, messages), QStringLiteral("requestMediaFiles"));
}

vx::Subscription MediaRepository::dialogMediaStream(const QString& dialogId, MediaDataProvider::Listener listener) {
  return _provider->dialogMediaStream(dialogId, std::move(listener));
}

QCoro::Task<> MediaRepository::uploadMediaFiles(QString dialogId, QList<PlatformMediaFile> files) {
  const auto userId = _userId();
  if (!userId) {
    AppLogs::w(this, QStringLiteral("uploadMediaFiles: ") + QLatin1String(kMissing));
    // The task ends normally here, so its completion alone does not prove that anything was
    // uploaded.
    co_return;
  }
  co_await _provider->uploadMediaFiles(dialogId, files, *userId);
}

void MediaRepository::startManualDownload(const QString& dialogId, const MessengerDialogMedia& media) {
  // The id is only checked, not passed on: downloadOnRequest takes none, yet no download starts
  // for a user without one.
  if (!_userId()) {
    AppLogs::w(this, QStringLiteral("startManualDownload: ") + QLatin1String(kMissing));
    return;
  }
  vx::detach(_provider->downloadOnRequest(dialogId, media), QStringLiteral("startManualDownload"));
}

// There is no user check, so a cancel still reaches the provider after the stored user is gone.
QCoro::Task<> MediaRepository::cancelDownload(QString dialogId, MessengerDialogMedia media) {
  co_await _provider->cancelDownload(media, dialogId);
}

QCoro::Task<QString> MediaRepository::copyFileToAppMemory(QString dialogId, QString filePath) {
  // The provider takes the path first and the dialog second, the reverse of this method. Both are
  // QString, so a swapped pair would still compile.
  QString p = co_await _provider->copyFileToAppMemory(filePath, dialogId);
  co_return p;
}

QCoro::Task<QString> MediaRepository::copyVirtualFileToAppMemory(QByteArray bytes, QString dialogId, QString fileName) {
  QString p = co_await _provider->copyVirtualFileToAppMemory(bytes, dialogId, fileName);
  co_return p;
}

QCoro::Task<std::optional<MessengerMediaData>> MediaRepository::getMediaEntityById(QString mediaId) {
  std::optional<MessengerMediaData> r = co_await _provider->getMediaEntityById(mediaId);
  co_return r;
}

QCoro::Task<QStringList> MediaRepository::getUsersAllDialogIds() {
  const auto userId = _userId();
  if (!userId) {
    AppLogs::w(this, QStringLiteral("getUsersAllDialogIds: ") + QLatin1String(kMissing));
    // A missing id gives the same empty list as a user without dialogs; only the warning tells
    // them apart.
    co_return QStringList{};
  }
  QStringList ids = co_await _provider->getUsersAllDialogIds(*userId);
  co_return ids;
}

QCoro::Task<> MediaRepository::removeMedia(QString dialogId) { co_await _provider->deleteDialogMedia(dialogId); }

QCoro::Task<qint64> MediaRepository::getMediaCacheSize() {
  qint64 n = co_await _provider->getMediaCacheSize();
  co_return n;
}

QCoro::Task<> MediaRepository::removeCachedMedia() { co_await _provider->deleteCachedMedia(); }

// Synchronous, unlike removeCachedMedia(), which awaits a different provider operation.
void MediaRepository::clearMediaCache() {
  AppLogs::d(this, QStringLiteral("clearMediaCache"));
  _provider->clearMediaCache();
}

void MediaRepository::dispose() {
  AppLogs::d(this, QStringLiteral("dispose"));
  _provider->dispose();
}
