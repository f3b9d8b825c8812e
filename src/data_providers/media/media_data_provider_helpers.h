#pragma once
// What the media pipeline's files share: the log tag, file-system errors, service URLs, cache folders.
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <stdexcept>

#include "data_providers/media/media_data_provider.h"

namespace media_helpers {

inline const char* kMediaDataProviderTag = "MediaDataProvider";

// A file-system failure with the operation's message and the cause.
class FileSystemError : public std::runtime_error {
 public:
  FileSystemError(const QString& message, const QString& path = {}, const QString& osError = {})
      : std::runtime_error((message + (path.isEmpty() ? QString() : QStringLiteral(": ") + path) +
                            (osError.isEmpty() ? QString() : QStringLiteral(" (") + osError + u')'))
                               .toStdString()) {}
};

inline QString joinUrl(QString base, const QString& tail) {
  while (base.endsWith(u'/')) base.chop(1);
  return base + tail;
}

inline QString encodedId(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// Folders of the media cache are the user's alone; the downloads folder keeps the user's defaults.
inline bool ensureFolder(const QString& path) {
  const QString cache = media_paths::mediaCacheFolder();
  const bool inCache = path == cache || path.startsWith(cache + u'/');
  if (inCache && !QFileInfo(cache).isDir()) {
    if (!QDir().mkpath(cache)) return false;
    QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  if (!QDir().mkpath(path)) return false;
  if (inCache) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return true;
}

template <class T>
inline QCoro::Task<> discard(QCoro::Task<T> task) {
  co_await std::move(task);
}

}  // namespace media_helpers
