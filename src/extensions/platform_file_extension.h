#pragma once
// What a picked file is, by its extension: its media kind, whether it is
// drawn as a picture, and the icon-font code point of its badge.
#include <QString>

#include "models/media/media_stream_value.h"

struct PlatformFileExtension {
  // After the last ".", lower case; the whole name in lower case without a ".".
  static QString extension(const QString& fileName);
  static MediaType mediaType(const QString& fileName);
  static bool isRenderImage(const QString& fileName);
  static int iconCodePoint(const QString& fileName);

  static MediaType mediaType(const PlatformFile& f) { return mediaType(f.name); }
};

// The image picker's file as a picked-file record (bytes read now).
struct XFileExtension {
  static PlatformFile toPlatformFile(const QString& path);
};
