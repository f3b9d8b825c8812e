/*
 * Decides whether a text becomes a web link, a mail link or plain text. classify trims it, refuses
 * overlong text and inner blanks, then tries the mailto form, a bare mail address and last an http
 * or https URL. Both mail branches go through mailto, which checks the address with isMailAddress
 * and builds the URL afresh. Whatever fails ends as the default Link, of kind text with an empty
 * URL.
 */
#include "services/safe_link.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace safe_link {

namespace {
constexpr qsizetype kMaxLength = 4096;

bool hasControlOrBlank(const QString& text) {
  for (QChar c : text)
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return true;
  return false;
}
}  // namespace

bool isMailAddress(const QString& address) {
  static const QRegularExpression r(QStringLiteral(
      "^[A-Za-z0-9!#$'*+\\-/=^_`{|}~]+(\\.[A-Za-z0-9!#$'*+\\-/=^_`{|}~]+)*"
      "@[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.[A-Za-z]{2,63}\\z"));
  return address.size() <= 254 && r.match(address).hasMatch();
}

QUrl mailto(const QString& address, const QString& subject, const QString& body) {
  if (!isMailAddress(address)) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  QUrlQuery query;
  // Encoded in full: "&", "=", "+" and "#" of the texts stay inside their values.
  auto encoded = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
  if (!subject.isEmpty()) query.addQueryItem(QStringLiteral("subject"), encoded(subject));
  if (!body.isEmpty()) query.addQueryItem(QStringLiteral("body"), encoded(body));
  if (!query.isEmpty()) url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

Link classify(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty() || text.size() > kMaxLength || hasControlOrBlank(text)) return {};
  if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
    const QString rest = text.mid(7);
    // The split at "?" comes before decoding, so "%3F" in the address cannot start a query. mailto
    // checks the decoded address, so one with "%20" in it is refused.
    const qsizetype q = rest.indexOf(u'?');
    const QString address = QUrl::fromPercentEncoding((q < 0 ? rest : rest.left(q)).toUtf8());
    QString subject, body;
    if (q >= 0) {
      const QUrlQuery query(rest.mid(q + 1));
      // Only these two values are carried over; other parameters, such as cc or bcc, do not reach
      // the rebuilt URL.
      subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
      body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    }
    const QUrl url = mailto(address, subject, body);
    return url.isEmpty() ? Link{} : Link{Kind::mail, url};
  }
  if (isMailAddress(text)) return {Kind::mail, mailto(text)};
  // Strict parsing refuses a malformed URL where the tolerant mode would try to repair it.
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) return {Kind::web, url};
  return {};
}

QString kindName(Kind kind) {
  switch (kind) {
    case Kind::web: return QStringLiteral("web");
    case Kind::mail: return QStringLiteral("mail");
    case Kind::text: break;
  }
  return QStringLiteral("text");
}

}  // namespace safe_link
