/*
 * Classifies a file by the text after the last dot of its name, without looking at its content,
 * and loads a picked file into memory.
 */
#include "extensions/platform_file_extension.h"

#include <QFile>
#include <QFileInfo>

#include "models/messenger/messenger_dialog.h"

QString PlatformFileExtension::extension(const QString& fileName) {
  // "Photo.JPG" gives "jpg", "a.tar.gz" gives "gz", and "name." gives an empty text.
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

MediaType PlatformFileExtension::mediaType(const QString& fileName) {
  const QString ext = extension(fileName);
  // The order decides: an extension listed under several kinds counts as image first, then audio,
  // then video.
  for (MediaType kind : {MediaType::image, MediaType::audio, MediaType::video})
    for (const auto& [k, exts] : broadExtensionSet())
      if (k == kind && exts.contains(ext)) return kind;
  return MediaType::file;
}

bool PlatformFileExtension::isRenderImage(const QString& fileName) {
  // These stay MediaType::image and keep the image icon; only drawing is refused.
  static const QStringList drawnAsFiles{QStringLiteral("svg"), QStringLiteral("ico"), QStringLiteral("psd"),
                                        QStringLiteral("tiff")};
  return mediaType(fileName) == MediaType::image && !drawnAsFiles.contains(extension(fileName));
}

int PlatformFileExtension::iconCodePoint(const QString& fileName) {
  switch (mediaType(fileName)) {
    case MediaType::image: return 59397;
    case MediaType::audio: return 59393;
    case MediaType::video: return 59399;
    default: return 59409;
  }
}

PlatformFile XFileExtension::toPlatformFile(const QString& path) {
  PlatformFile f;
  f.path = path;
  f.name = QFileInfo(path).fileName();
  QFile file(path);
  // A file that cannot be opened still yields a record with path and name, but size 0.
  if (file.open(QIODevice::ReadOnly)) f.bytes = file.readAll();
  f.size = f.bytes ? f.bytes->size() : 0;
  return f;
}
