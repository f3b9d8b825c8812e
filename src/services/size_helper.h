#pragma once
// Byte counts as readable text (1 KB = 1024 bytes).
#include <QString>

class SizeHelper {
 public:
  static QString readableSize(qint64 bytes);
  // The same with no decimals for MB and KB (GB keeps one).
  static QString readableCacheSize(qint64 bytes);
};
