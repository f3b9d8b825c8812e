#include "services/uri_helper.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/app_logs.h"

bool UriHelper::launch(const QString& address, const FailureNotice& onFailure) {
  const QUrl url(address);
  bool opened = false;
  if (url.isValid() && !url.scheme().isEmpty()) opened = QDesktopServices::openUrl(url);
  if (!opened) {
    AppLogs::w("UriHelper", QStringLiteral("launch: could not open ") + address);
    if (onFailure) onFailure(QStringLiteral("Could not launch ") + address);
  }
  return opened;
}

bool UriHelper::mailTo(const QString& address, const FailureNotice& onFailure) {
  return launch(QStringLiteral("mailto:") + address, onFailure);
}

QString UriHelper::safeDecodeUri(const QString& text) {
  // A "%" that does not start two hex digits makes the whole text undecodable.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != u'%') continue;
    auto hex = [&](qsizetype k) { return k < text.size() && isxdigit(text.at(k).toLatin1()) && text.at(k).unicode() < 128; };
    if (!hex(i + 1) || !hex(i + 2)) return text;
  }
  const QByteArray decoded = QByteArray::fromPercentEncoding(text.toUtf8());
  QString out = QString::fromUtf8(decoded);
  // Escapes that do not form valid UTF-8 cannot be decoded either.
  if (out.toUtf8() != decoded) return text;
  return out;
}
