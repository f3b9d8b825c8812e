#pragma once
// The live state of one media item, the service's processing state of an
// item, why a transfer failed, and a file the user sends.
#include <QByteArray>
#include <QString>

#include <optional>

#include "databases/media_database.h"
#include "zori_chat/models/chat_models.h"

enum class MediaStatus { processing, success, error, cancelled };
MediaStatus mediaStatusFromCode(qint64 code);
QString mediaStatusText(MediaStatus status);  // "MediaStatus.processing", ...

enum class MediaErrorType { canceled, tooBigFile, unsupportedFileExtension, expiredUrl, unknown };
MediaErrorType mediaErrorTypeFromMessage(const QString& text);
QString mediaErrorTypeText(MediaErrorType type);  // "MediaErrorType.canceled", ...

struct MediaStreamValue {
  MessengerMediaWithFiles media;
  std::optional<TransferStatus> taskStatus;
  std::optional<double> progress;
  std::optional<MediaErrorType> errorType;

  // Each given field replaces the old one; the others, media included, are kept.
  MediaStreamValue copyWith(std::optional<TransferStatus> taskStatus, std::optional<double> progress,
                            std::optional<MediaErrorType> errorType) const;
  // The file's path when it exists now, else the thumbnail's path, else none.
  std::optional<QString> url() const;
  MediaType type() const;
  bool operator==(const MediaStreamValue&) const = default;
};

// The file picker's record of one chosen file.
struct PlatformFile {
  std::optional<QString> path;
  QString name;
  qint64 size = 0;
  std::optional<QByteArray> bytes;
  bool operator==(const PlatformFile&) const = default;
};

struct PlatformMediaFile {
  QString uploadUrl;
  QString localPath;
  PlatformFile platformFile;
};
