#pragma once
// Building request addresses from data: values are percent-encoded as URI
// components, and a value that becomes a path segment must be a decimal id.
#include <QString>
#include <QUrl>

namespace url_parts {

// The base and the path joined with one slash between them.
inline QString join(const QString& base, const QString& path) {
  if (base.endsWith(u'/') && path.startsWith(u'/')) return base + path.mid(1);
  return base + path;
}

inline QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Digits only, at most 18 of them (fits a 64-bit integer).
inline bool isDecimalId(const QString& text) {
  if (text.isEmpty() || text.size() > 18) return false;
  for (QChar ch : text)
    if (ch < u'0' || ch > u'9') return false;
  return true;
}

}  // namespace url_parts
