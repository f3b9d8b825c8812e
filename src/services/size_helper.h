#pragma once
// Byte counts as readable text (1 KB = 1024 bytes). The units are the
// translations of "B", "KB", "MB" and "GB": every size the client shows is
// written with them, so a language writes its sizes one way.
#include <QString>

class SizeHelper {
 public:
  static QString readableSize(qint64 bytes);
  // The same with no decimals for MB and KB (GB keeps one).
  static QString readableCacheSize(qint64 bytes);
  // A number and its (translated) unit, as every size is written.
  static QString withUnit(const QString& number, const QString& unit);
};
