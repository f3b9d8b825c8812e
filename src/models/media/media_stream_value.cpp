/*
 * Translates the service's status codes and error texts into enums, names those enums as text, and
 * answers what a media item can show. The two translations accept anything: an unlisted value
 * lands in a catch-all case instead of failing. A MediaStreamValue is updated by copying, while
 * url() and type() are worked out from its media at each call.
 */
#include "models/media/media_stream_value.h"

#include <QFileInfo>

MediaStatus mediaStatusFromCode(qint64 code) {
  if (code == 0) return MediaStatus::processing;
  if (code == 1) return MediaStatus::success;
  if (code == -3) return MediaStatus::cancelled;
  // Any other code is an error, so 2 and -1 both land here.
  return MediaStatus::error;
}

QString mediaStatusText(MediaStatus s) {
  switch (s) {
    case MediaStatus::processing: return QStringLiteral("MediaStatus.processing");
    case MediaStatus::success: return QStringLiteral("MediaStatus.success");
    case MediaStatus::error: return QStringLiteral("MediaStatus.error");
    case MediaStatus::cancelled: return QStringLiteral("MediaStatus.cancelled");
  }
  return {};
}

MediaErrorType mediaErrorTypeFromMessage(const QString& t) {
  // The match is exact and case-sensitive; canceled never results from a text.
  if (t == u"Uploaded file is too big") return MediaErrorType::tooBigFile;
  if (t == u"Unsupported media extension error") return MediaErrorType::unsupportedFileExtension;
  if (t == u"Media already loaded or timed out") return MediaErrorType::expiredUrl;
  return MediaErrorType::unknown;
}

QString mediaErrorTypeText(MediaErrorType t) {
  switch (t) {
    case MediaErrorType::canceled: return QStringLiteral("MediaErrorType.canceled");
    case MediaErrorType::tooBigFile: return QStringLiteral("MediaErrorType.tooBigFile");
    case MediaErrorType::unsupportedFileExtension: return QStringLiteral("MediaErrorType.unsupportedFileExtension");
    case MediaErrorType::expiredUrl: return QStringLiteral("MediaErrorType.expiredUrl");
    case MediaErrorType::unknown: return QStringLiteral("MediaErrorType.unknown");
  }
  return {};
}

MediaStreamValue MediaStreamValue::copyWith(std::optional<TransferStatus> s, std::optional<double> p,
                                            std::optional<MediaErrorType> e) const {
  MediaStreamValue v = *this;
  // None means keep, so this method cannot clear a field that was set.
  if (s) v.taskStatus = s;
  if (p) v.progress = p;
  if (e) v.errorType = e;
  return v;
}

std::optional<QString> MediaStreamValue::url() const {
  // The disk is checked on each call, so a deleted file falls back to the thumbnail, whose path is
  // returned unchecked.
  if (media.file && media.file->filePath && QFileInfo::exists(*media.file->filePath)) return media.file->filePath;
  if (media.thumbnail && media.thumbnail->filePath) return media.thumbnail->filePath;
  return std::nullopt;
}

MediaType MediaStreamValue::type() const {
  const QString& t = media.media.type;
  if (t == u"image") return MediaType::image;
  if (t == u"video") return MediaType::video;
  if (t == u"audio") return MediaType::audio;
  if (t == u"text") return MediaType::text;
  return MediaType::file;
}
