// The text-level helpers of the grammar: tokens, header names and values, comma lists, quoted strings.
#include "sip/message.h"

#include "sip/message_grammar.h"

namespace sip {

using namespace detail;

// ---------------------------------------------------------------- helpers

bool isToken(QStringView text) {
  // An empty text holds no bad character, so without this test the loop would let it pass as a
  // token.
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

void checkHeaderValue(QStringView value) {
  for (QChar c : value)
    if (c == u'\r' || c == u'\n' || c == QChar(0))
      throw std::invalid_argument("header value holds CR, LF or NUL");
}

QString normalizeHeaderName(QStringView name) {
  if (name.size() == 1) {
    // The compact table has lower-case keys, hence toLower(). A single letter it does not list
    // falls through and is cased like a longer name, so "z" gives "Z".
    const auto it = compactForms().constFind(name.toString().toLower());
    if (it != compactForms().constEnd()) return *it;
  }
  QString out;
  out.reserve(name.size());
  bool start = true;
  for (QChar c : name) {
    out.append(start ? c.toUpper() : c.toLower());
    start = (c == u'-');
  }
  return out;
}

QString wireHeaderName(const QString& normalized) {
  // The keys are spelled as normalizeHeaderName() leaves them and the lookup minds case, so
  // "call-id" would come back unchanged.
  static const QHash<QString, QString> map = {
      {"Call-Id", "Call-ID"}, {"Cseq", "CSeq"}, {"Www-Authenticate", "WWW-Authenticate"},
      {"Mime-Version", "MIME-Version"}, {"Rseq", "RSeq"}, {"Rack", "RAck"}, {"Sip-Etag", "SIP-ETag"},
      {"Sip-If-Match", "SIP-If-Match"}};
  const auto it = map.constFind(normalized);
  return it == map.constEnd() ? normalized : *it;
}

QStringList splitHeaderList(QStringView value) {
  QStringList out;
  qsizetype start = 0;
  // With `<=` a trailing comma leads to one last empty part, which is skipped: "a,,b," gives "a"
  // and "b".
  while (start <= value.size()) {
    qsizetype comma = findOutside(value, u',', start, true);
    if (comma < 0) comma = value.size();
    const QStringView part = trimmed(value.mid(start, comma - start));
    if (!part.isEmpty()) out.append(part.toString());
    start = comma + 1;
  }
  return out;
}

QString quoteString(QStringView text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == u'"' || c == u'\\') out.append(u'\\');
    out.append(c);
  }
  out.append(u'"');
  return out;
}

QString unquoteString(QStringView q) {
  if (q.size() < 2 || q.front() != u'"') throw ParseError("expected a quoted string");
  QString out;
  for (qsizetype i = 1; i < q.size(); ++i) {
    const QChar c = q[i];
    if (c == u'\\') {
      if (i + 1 >= q.size()) throw ParseError("unterminated quoted string");
      // The character after a backslash is taken literally, so an escaped quote does not close the
      // string.
      out.append(q[++i]);
    } else if (c == u'"') {
      // The closing quote must be the last character; callers pass the quoted string alone.
      if (i != q.size() - 1) throw ParseError("text after a quoted string");
      return out;
    } else {
      out.append(c);
    }
  }
  throw ParseError("unterminated quoted string");
}

}  // namespace sip
