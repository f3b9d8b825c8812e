#include "services/size_helper.h"

namespace {
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;

QString readable(qint64 bytes, int mbDecimals, int kbDecimals) {
  if (bytes >= kGiB) return QString::number(double(bytes) / double(kGiB), 'f', 1) + QStringLiteral(" GB");
  if (bytes >= kMiB) return QString::number(double(bytes) / double(kMiB), 'f', mbDecimals) + QStringLiteral(" MB");
  if (bytes < kKiB) return QString::number(bytes) + QStringLiteral(" B");
  return QString::number(double(bytes) / double(kKiB), 'f', kbDecimals) + QStringLiteral(" KB");
}
}  // namespace

QString SizeHelper::readableSize(qint64 bytes) { return readable(bytes, 2, 2); }
QString SizeHelper::readableCacheSize(qint64 bytes) { return readable(bytes, 0, 0); }
