/*
 * Formats a byte count in the largest unit it reaches; the two public size functions differ only
 * in the decimals they pass to readable, and withUnit joins number and unit.
 */
#include "services/size_helper.h"

#include "i18n/i18n.h"

namespace {
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;

QString readable(qint64 bytes, int mbDecimals, int kbDecimals) {
  // The unit is chosen before rounding, so 1048575 bytes with two decimals shows as 1024.00 KB.
  if (bytes >= kGiB) return SizeHelper::withUnit(QString::number(double(bytes) / double(kGiB), 'f', 1), VX_TR("GB"));
  if (bytes >= kMiB) return SizeHelper::withUnit(QString::number(double(bytes) / double(kMiB), 'f', mbDecimals), VX_TR("MB"));
  if (bytes < kKiB) return SizeHelper::withUnit(QString::number(bytes), VX_TR("B"));
  return SizeHelper::withUnit(QString::number(double(bytes) / double(kKiB), 'f', kbDecimals), VX_TR("KB"));
}
}  // namespace

QString SizeHelper::withUnit(const QString& number, const QString& unit) { return number + u' ' + unit; }
QString SizeHelper::readableSize(qint64 bytes) { return readable(bytes, 2, 2); }
QString SizeHelper::readableCacheSize(qint64 bytes) { return readable(bytes, 0, 0); }
