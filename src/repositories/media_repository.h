#pragma once
// The one door of the screens to the media pipeline: adds the signed-in
// user's messenger manager id where an operation needs a user id, and refuses
// those operations (a warning) when there is none.
#include <QCoroTask>

#include <memory>
#include <optional>

#include "data_providers/media/media_data_provider.h"

class UserDataProvider;

class MediaRepository {
 public:
  MediaRepository(std::shared_ptr<UserDataProvider> users, std::shared_ptr<MediaDataProvider> provider);

  void requestMediaFiles(const QString& dialogId, const QList<MessengerDialogChatMessage>& messages);
  vx::Subscription dialogMediaStream(const QString& dialogId, MediaDataProvider::Listener listener);
  QCoro::Task<> uploadMediaFiles(QString dialogId, QList<PlatformMediaFile> files);
  void startManualDownload(const QString& dialogId, const MessengerDialogMedia& media);
  QCoro::Task<> cancelDownload(QString dialogId, MessengerDialogMedia media);
  QCoro::Task<QString> copyFileToAppMemory(QString dialogId, QString filePath);
  QCoro::Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, QString dialogId, QString fileName);
  QCoro::Task<std::optional<MessengerMediaData>> getMediaEntityById(QString mediaId);
  QCoro::Task<QStringList> getUsersAllDialogIds();
  QCoro::Task<> removeMedia(QString dialogId);
  QCoro::Task<qint64> getMediaCacheSize();
  QCoro::Task<> removeCachedMedia();
  void clearMediaCache();
  void dispose();

  MediaDataProvider& provider() const { return *_provider; }

 private:
  std::optional<QString> _userId() const;
  std::shared_ptr<UserDataProvider> _users;
  std::shared_ptr<MediaDataProvider> _provider;
};
