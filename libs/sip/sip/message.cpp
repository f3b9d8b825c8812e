#include "sip/message.h"

#include <QHash>

#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace sip {

namespace {

constexpr int kMaxMessageSize = 256 * 1024;  // far above any signalling message; stops memory abuse

bool isTokenChar(QChar c) {
  const ushort u = c.unicode();
  if (u >= 0x80) return false;
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  switch (u) {
    case '-': case '.': case '!': case '%': case '*': case '_': case '+': case '`': case '\'': case '~':
      return true;
    default:
      return false;
  }
}

bool isWs(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimmed(QStringView s) { return s.trimmed(); }

// Runs of blanks and tabs become one blank: linear white space compares as one SP (§7.3.1, §25.1).
QString collapseLws(QStringView s) {
  QString out;
  out.reserve(s.size());
  bool blank = false;
  for (QChar c : s) {
    if (isWs(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) out.append(u' ');
    blank = false;
    out.append(c);
  }
  return out;
}


using BV = QByteArrayView;

bool isWsByte(char c) { return c == ' ' || c == '\t'; }
bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Trimmed of white space; a slice of a non-null view stays non-null (an empty value is not an absent one).
BV trim(BV s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isSpaceByte(s[b])) ++b;
  while (e > b && isSpaceByte(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

constexpr std::array<bool, 256> kTokenBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[std::size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '!' || c == '%' || c == '*' || c == '_' || c == '+' || c == '`' ||
                        c == '\'' || c == '~';
  return t;
}();

bool isTokenByte(unsigned char c) { return kTokenBytes[c]; }

bool isTokenBytes(BV s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!isTokenByte(static_cast<unsigned char>(c))) return false;
  return true;
}

char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool sameIgnoringCase(BV a, BV b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

// The common words of SIP headers as shared constants: reading them allocates nothing.
QString intern(BV s) {
  static const QString words[] = {
      QStringLiteral("lr"), QStringLiteral("WS"), QStringLiteral("r2"), QStringLiteral("on"),
      QStringLiteral("OK"), QStringLiteral("tag"), QStringLiteral("sip"), QStringLiteral("UDP"),
      QStringLiteral("TCP"), QStringLiteral("TLS"), QStringLiteral("WSS"), QStringLiteral("BYE"),
      QStringLiteral("ACK"), QStringLiteral("did"), QStringLiteral("tel"), QStringLiteral("sips"),
      QStringLiteral("port"), QStringLiteral("user"), QStringLiteral("ftag"), QStringLiteral("INFO"),
      QStringLiteral("rport"), QStringLiteral("alias"), QStringLiteral("maddr"), QStringLiteral("REFER"),
      QStringLiteral("branch"), QStringLiteral("INVITE"), QStringLiteral("CANCEL"), QStringLiteral("NOTIFY"),
      QStringLiteral("UPDATE"), QStringLiteral("reason"), QStringLiteral("screen"), QStringLiteral("expires"),
      QStringLiteral("MESSAGE"), QStringLiteral("OPTIONS"), QStringLiteral("privacy"), QStringLiteral("PUBLISH"),
      QStringLiteral("received"), QStringLiteral("REGISTER"), QStringLiteral("transport"),
      QStringLiteral("SUBSCRIBE"), QStringLiteral("Accepted"), QStringLiteral("ws"), QStringLiteral("wss"),
      QStringLiteral("udp"), QStringLiteral("tcp"), QStringLiteral("tls")};
  if (s.size() >= 2 && s.size() <= 9) {
    for (const QString& w : words) {
      if (w.size() != s.size() || w.front().unicode() != char16_t(static_cast<unsigned char>(s[0]))) continue;
      if (QLatin1StringView(s.data(), s.size()) == w) return w;
    }
  }
  return QString::fromUtf8(s);
}

// The word in one case, interned; short words are cased on the stack.
QString internCased(BV s, bool upper) {
  if (s.size() > 16) return intern(upper ? s.toByteArray().toUpper() : s.toByteArray().toLower());
  char buf[16];
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    buf[i] = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : lowerByte(c);
  }
  return intern(BV(buf, s.size()));
}

// A parameter value as text: null for a flag, empty for "a=".
QString valueText(BV value) { return value.isNull() ? QString() : value.isEmpty() ? QStringLiteral("") : intern(value); }

int hexValue(char16_t u) {
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
int hexValue(char c) { return c < 0 ? -1 : hexValue(char16_t(c)); }

// Throws unless every %-escape of a URI part is complete and hexadecimal.
void checkEscapes(BV s) {
  for (qsizetype i = s.indexOf('%'); i >= 0; i = s.indexOf('%', i + 3)) {
    if (i + 2 >= s.size()) throw ParseError("truncated %-escape");
    if (hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0) throw ParseError("bad %-escape");
  }
}

QString unescape(BV s) {
  if (!s.contains('%')) return QString::fromUtf8(s);
  checkEscapes(s);
  QByteArray out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      out.append(char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else {
      out.append(s[i]);
    }
  }
  return QString::fromUtf8(out);
}

QString unescape(QStringView s) {
  if (!s.contains(u'%')) return s.toString();
  return unescape(BV(s.toUtf8()));
}

// Escapes every byte outside unreserved and `extra`.
QString escape(const QString& s, QLatin1StringView extra) {
  static const char* hex = "0123456789ABCDEF";
  const QByteArray utf8 = s.toUtf8();
  QString out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
                            c == '(' || c == ')';
    if (unreserved || (c < 0x80 && extra.contains(QLatin1Char(char(c))))) {
      out.append(QLatin1Char(char(c)));
    } else {
      out.append(QLatin1Char('%'));
      out.append(QLatin1Char(hex[c >> 4]));
      out.append(QLatin1Char(hex[c & 15]));
    }
  }
  return out;
}

int parsePort(BV s) {
  if (s.isEmpty() || s.size() > 5) throw ParseError("bad port");
  int port = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw ParseError("bad port");
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) throw ParseError("port out of range");
  return port;
}

bool isHostByte(char u) {
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
         u == '_';
}

// host[:port]; IPv6 references in brackets.
void parseHostPort(BV s, BV& host, int& port) {
  port = 0;
  if (s.isEmpty()) throw ParseError("missing host");
  qsizetype end;
  if (s[0] == '[') {
    end = s.indexOf(']');
    if (end < 0) throw ParseError("unterminated IPv6 reference");
    for (char c : s.sliced(1, end - 1))
      if (!(hexValue(c) >= 0 || c == ':' || c == '.')) throw ParseError("bad IPv6 reference");
    ++end;
  } else {
    end = 0;
    while (end < s.size() && s[end] != ':') {
      if (!isHostByte(s[end])) throw ParseError("bad character in host");
      ++end;
    }
  }
  host = s.first(end);
  if (host.isEmpty() || host == BV("[]")) throw ParseError("missing host");
  if (end < s.size()) {
    if (s[end] != ':') throw ParseError("bad host");
    port = parsePort(s.sliced(end + 1));
  }
}

// Index of `ch` in s outside quoted strings (and, if asked, angle brackets), or -1; for text or bytes.
template <typename View>
qsizetype findOutside(View s, char16_t ch, qsizetype from = 0, bool angles = false) {
  if constexpr (std::is_same_v<View, QByteArrayView>) {
    // Without quotes (and brackets, when they count) the first one is the one: a memchr.
    const QByteArrayView rest = s.sliced(from);
    if (!rest.contains('"') && (!angles || !rest.contains('<'))) return s.indexOf(char(ch), from);
  }
  bool quoted = false;
  int depth = 0;
  for (qsizetype i = from; i < s.size(); ++i) {
    const auto c = s[i];
    if (quoted) {
      if (c == u'\\') ++i;
      else if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') quoted = true;
    else if (angles && c == u'<') ++depth;
    else if (angles && c == u'>') --depth;
    else if (c == ch && depth == 0) return i;
  }
  return -1;
}

// Throws unless q is one whole quoted-string (escapes complete, nothing after the closing quote).
void checkQuoted(BV q) {
  if (q.size() < 2 || q.front() != '"') throw ParseError("expected a quoted string");
  for (qsizetype i = 1; i < q.size(); ++i) {
    if (q[i] == '\\') {
      if (i + 1 >= q.size()) throw ParseError("unterminated quoted string");
      ++i;
    } else if (q[i] == '"') {
      if (i != q.size() - 1) throw ParseError("text after a quoted string");
      return;
    }
  }
  throw ParseError("unterminated quoted string");
}

// Calls f(name, value) for each ";name[=value]" of a parameter text (a null value for a flag) until f
// answers false.
template <typename F>
void walkParams(BV text, F&& f) {
  text = trim(text);
  if (text.isEmpty()) return;
  if (text[0] != ';') throw ParseError("expected ';' before a parameter");
  qsizetype pos = 1;
  const bool quotes = text.contains('"');
  while (pos <= text.size()) {
    qsizetype semi = quotes ? findOutside(text, u';', pos) : text.indexOf(';', pos);
    if (semi < 0) semi = text.size();
    const BV item = trim(text.sliced(pos, semi - pos));
    if (item.isEmpty()) throw ParseError("empty parameter");
    const qsizetype eq = item.indexOf('=');
    BV name = item, value;
    if (eq >= 0) {
      name = trim(item.first(eq));
      value = trim(item.sliced(eq + 1));
    }
    if (!f(name, value)) return;
    pos = semi + 1;
  }
}

// The values of a comma list outside quotes and angle brackets, trimmed, empty ones skipped.
template <typename F>
bool walkList(BV value, F&& f) {
  if (!value.contains(',')) {
    const BV part = trim(value);
    return part.isEmpty() || f(part);
  }
  qsizetype start = 0;
  while (start <= value.size()) {
    qsizetype comma = findOutside(value, u',', start, true);
    if (comma < 0) comma = value.size();
    const BV part = trim(value.sliced(start, comma - start));
    if (!part.isEmpty() && !f(part)) return false;
    start = comma + 1;
  }
  return true;
}

const QHash<QString, QString>& compactForms() {
  static const QHash<QString, QString> map = {
      {"i", "Call-Id"},        {"m", "Contact"},        {"e", "Content-Encoding"}, {"l", "Content-Length"},
      {"c", "Content-Type"},   {"f", "From"},           {"s", "Subject"},          {"k", "Supported"},
      {"t", "To"},             {"v", "Via"},            {"r", "Refer-To"},         {"b", "Referred-By"},
      {"o", "Event"},          {"u", "Allow-Events"},   {"x", "Session-Expires"},  {"a", "Accept-Contact"},
      {"j", "Reject-Contact"}, {"d", "Request-Disposition"}, {"y", "Identity"},    {"n", "Identity-Info"}};
  return map;
}

struct KnownName {
  const char* normalized;
  char compact;
};
// The names the agent reads, as normalizeHeaderName() spells them.
constexpr KnownName kKnown[] = {
    {"Via", 'v'},           {"From", 'f'},          {"To", 't'},
    {"Call-Id", 'i'},       {"Cseq", 0},            {"Contact", 'm'},
    {"Record-Route", 0},    {"Route", 0},           {"Max-Forwards", 0},
    {"Content-Length", 'l'}, {"Content-Type", 'c'}, {"Allow", 0},
    {"Supported", 'k'},     {"User-Agent", 0},      {"Server", 0},
    {"Expires", 0},         {"Authorization", 0},   {"Proxy-Authorization", 0},
    {"Www-Authenticate", 0}, {"Proxy-Authenticate", 0}, {"Event", 'o'},
    {"Subscription-State", 0}, {"Refer-To", 'r'},   {"Referred-By", 'b'},
    {"Replaces", 0},        {"Subject", 's'},       {"Content-Encoding", 'e'},
    {"Allow-Events", 'u'},  {"Session-Expires", 'x'}, {"Min-Expires", 0},
    {"Require", 0},         {"Accept", 0},          {"Accept-Contact", 'a'},
    {"Reject-Contact", 'j'}, {"Request-Disposition", 'd'}, {"Identity", 'y'},
    {"Identity-Info", 'n'},
};
constexpr int kKnownCount = int(std::size(kKnown));

const QString& knownName(int index) {
  static const auto names = [] {
    std::vector<QString> out;
    for (const KnownName& k : kKnown) out.push_back(QString::fromLatin1(k.normalized));
    return out;
  }();
  return names[std::size_t(index)];
}

bool equalsIgnoringCase(const char* a, qsizetype n, const char* b) {
  for (qsizetype i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y || y == 0) return false;
  }
  return b[n] == 0;
}

// Index of a header name in kKnown (compact forms included), or -1.
int knownIndex(const char* name, qsizetype n) {
  if (n == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    for (int i = 0; i < kKnownCount; ++i)
      if (kKnown[i].compact == c) return i;
    return -1;
  }
  static const auto lengths = [] {
    std::array<qsizetype, kKnownCount> out{};
    for (int i = 0; i < kKnownCount; ++i) out[std::size_t(i)] = qsizetype(std::strlen(kKnown[i].normalized));
    return out;
  }();
  const char first = char(name[0] | 0x20);
  for (int i = 0; i < kKnownCount; ++i)
    if (lengths[std::size_t(i)] == n && char(kKnown[i].normalized[0] | 0x20) == first &&
        equalsIgnoringCase(name, n, kKnown[i].normalized))
      return i;
  return -1;
}

int knownIndex(QStringView name) {
  char buf[32];
  if (name.size() >= qsizetype(sizeof buf)) return -1;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) return -1;
    buf[i] = char(c);
  }
  return knownIndex(buf, name.size());
}


}  // namespace

// ---------------------------------------------------------------- helpers

bool isToken(QStringView text) {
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
      out.append(q[++i]);
    } else if (c == u'"') {
      if (i != q.size() - 1) throw ParseError("text after a quoted string");
      return out;
    } else {
      out.append(c);
    }
  }
  throw ParseError("unterminated quoted string");
}

// ---------------------------------------------------------------- Params

bool Params::has(QStringView name) const {
  for (const auto& p : _items)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString Params::get(QStringView name) const {
  for (const auto& p : _items)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return QString();
}

void Params::set(const QString& name, const QString& value) {
  checkHeaderValue(name);
  checkHeaderValue(value);
  for (auto& p : _items)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
      p.second = value;
      return;
    }
  _items.append({name, value});
}

void Params::remove(QStringView name) {
  _items.removeIf([&](const auto& p) { return p.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString Params::toString() const {
  QString out;
  for (const auto& p : _items) {
    out.append(u';');
    out.append(p.first);
    if (!p.second.isNull()) {
      out.append(u'=');
      out.append(p.second);
    }
  }
  return out;
}


// ---------------------------------------------------------------- Uri

QString Uri::header(QStringView name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return QString();
}

QString Uri::hostPort() const { return port ? host + u':' + QString::number(port) : host; }

QString Uri::toString() const {
  QString out = scheme + u':';
  if (scheme == QLatin1String("tel")) {
    out += escape(user, QLatin1StringView("&=+$,;?/"));
    out += params.toString();
    return out;
  }
  if (!user.isEmpty()) {
    out += escape(user, QLatin1StringView("&=+$,;?/"));
    if (!password.isEmpty()) out += u':' + escape(password, QLatin1StringView("&=+$,"));
    out += u'@';
  }
  out += hostPort();
  out += params.toString();
  for (qsizetype i = 0; i < headers.size(); ++i) {
    out += (i == 0 ? u'?' : u'&');
    out += escape(headers[i].first, QLatin1StringView("[]/?:+$"));
    out += u'=';
    out += escape(headers[i].second, QLatin1StringView("[]/?:+$"));
  }
  return out;
}

QString Uri::param(QStringView name) const {
  const QString v = params.get(name);
  if (v.isNull()) return v;
  try {
    return unescape(v);
  } catch (const ParseError&) {
    return v;
  }
}

bool Uri::equivalent(const Uri& o) const {
  if (scheme != o.scheme || user != o.user || password != o.password) return false;
  if (host.compare(o.host, Qt::CaseInsensitive) != 0 || port != o.port) return false;
  auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  static const char* mustAgree[] = {"user", "ttl", "method", "maddr", "transport"};
  for (const char* n : mustAgree) {
    const QString name = QString::fromLatin1(n);
    if (params.has(name) != o.params.has(name) || !same(param(name), o.param(name))) return false;
  }
  for (const auto& [name, value] : params.items()) {
    if (!o.params.has(name)) continue;
    if (!same(param(name), o.param(name))) return false;
  }
  if (headers.size() != o.headers.size()) return false;
  for (const auto& [name, value] : headers)
    if (o.header(name) != value) return false;
  return true;
}

// ---------------------------------------------------------------- NameAddr

QString NameAddr::toString() const {
  if (star) return QStringLiteral("*");
  QString out;
  if (!displayName.isEmpty()) out = quoteString(displayName) + u' ';
  out += u'<' + uri.toString() + u'>';
  out += params.toString();
  return out;
}
// ---------------------------------------------------------------- Via

QString Via::toString() const {
  return QStringLiteral("SIP/2.0/") + transport + u' ' + (port ? host + u':' + QString::number(port) : host) +
         params.toString();
}


// ---------------------------------------------------------------- byte views

ParamsView ParamsView::parse(QByteArrayView text) {
  walkParams(text, [](BV name, BV value) {
    if (!value.isEmpty() && value[0] == '"') checkQuoted(value);  // kept with its quotes
    if (!isTokenBytes(name)) throw ParseError("bad parameter name");
    for (char c : value)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') throw ParseError("control character in a parameter");
    return true;
  });
  ParamsView view;
  view._text = trim(text);
  return view;
}

QByteArrayView ParamsView::get(QByteArrayView name) const {
  BV found;
  walkParams(_text, [&](BV n, BV v) {
    if (!sameIgnoringCase(n, name)) return true;
    found = v;
    return false;
  });
  return found;
}

bool ParamsView::has(QByteArrayView name) const {
  bool found = false;
  walkParams(_text, [&](BV n, BV) {
    found = sameIgnoringCase(n, name);
    return !found;
  });
  return found;
}

Params ParamsView::toParams() const {
  Params params;
  if (_text.isEmpty()) return params;
  qsizetype count = 0;
  walkParams(_text, [&](BV, BV) { return ++count, true; });
  params._items.reserve(count);  // one allocation for the list
  walkParams(_text, [&](BV name, BV value) {
    params._items.append({intern(name), valueText(value)});
    return true;
  });
  return params;
}

UriView UriView::parse(QByteArrayView text) {
  text = trim(text);
  const qsizetype colon = text.indexOf(':');
  if (colon <= 0) throw ParseError("URI without a scheme");
  UriView uri;
  uri.scheme = text.first(colon);
  for (char c : uri.scheme)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
          c == '.'))
      throw ParseError("bad URI scheme");
  const BV rest = text.sliced(colon + 1);
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == '>' || c == '"')
      throw ParseError("bad character in URI");
  if (sameIgnoringCase(uri.scheme, "tel")) {
    const qsizetype semi = rest.indexOf(';');
    uri.user = semi < 0 ? rest : rest.first(semi);
    checkEscapes(uri.user);
    if (uri.user.isEmpty()) throw ParseError("empty tel URI");
    if (semi >= 0) uri.params = ParamsView::parse(rest.sliced(semi));
    return uri;
  }
  if (!sameIgnoringCase(uri.scheme, "sip") && !sameIgnoringCase(uri.scheme, "sips"))
    throw ParseError("unsupported URI scheme");
  const qsizetype question = rest.indexOf('?');
  const BV beforeHeaders = question < 0 ? rest : rest.first(question);
  const qsizetype at = beforeHeaders.indexOf('@');
  if (at >= 0) {
    const BV userinfo = beforeHeaders.first(at);
    const qsizetype pc = userinfo.indexOf(':');
    uri.user = pc < 0 ? userinfo : userinfo.first(pc);
    checkEscapes(uri.user);
    if (pc >= 0) {
      uri.password = userinfo.sliced(pc + 1);
      checkEscapes(uri.password);
    }
    if (uri.user.isEmpty()) throw ParseError("empty user in URI");
  }
  const BV hostAndParams = beforeHeaders.sliced(at + 1);
  const qsizetype semi = hostAndParams.startsWith('[')
                             ? (hostAndParams.indexOf(']') < 0 ? -1 : hostAndParams.indexOf(';', hostAndParams.indexOf(']')))
                             : hostAndParams.indexOf(';');
  parseHostPort(semi < 0 ? hostAndParams : hostAndParams.first(semi), uri.host, uri.port);
  if (semi >= 0) uri.params = ParamsView::parse(hostAndParams.sliced(semi));
  if (question >= 0) {
    uri.headers = rest.sliced(question + 1);
    qsizetype start = 0;
    for (;;) {
      qsizetype amp = uri.headers.indexOf('&', start);
      const BV item = uri.headers.sliced(start, (amp < 0 ? uri.headers.size() : amp) - start);
      const qsizetype eq = item.indexOf('=');
      if (eq <= 0) throw ParseError("bad URI header");
      checkEscapes(item.first(eq));
      checkEscapes(item.sliced(eq + 1));
      if (amp < 0) break;
      start = amp + 1;
    }
  }
  return uri;
}

Uri UriView::toUri() const {
  Uri uri;
  uri.scheme = sameIgnoringCase(scheme, "sip") ? QStringLiteral("sip") : internCased(scheme, false);
  if (!user.isNull()) uri.user = unescape(user);
  if (!password.isNull()) uri.password = unescape(password);
  uri.host = QString::fromLatin1(host);
  uri.port = port;
  uri.params = params.toParams();
  if (!headers.isNull()) {
    qsizetype start = 0;
    for (;;) {
      qsizetype amp = headers.indexOf('&', start);
      const BV item = headers.sliced(start, (amp < 0 ? headers.size() : amp) - start);
      const qsizetype eq = item.indexOf('=');
      uri.headers.append({unescape(item.first(eq)), unescape(item.sliced(eq + 1))});
      if (amp < 0) break;
      start = amp + 1;
    }
  }
  return uri;
}

NameAddrView NameAddrView::parse(QByteArrayView text) {
  text = trim(text);
  NameAddrView na;
  if (text.isEmpty()) throw ParseError("empty address");
  if (text == BV("*")) {
    na.star = true;
    return na;
  }
  qsizetype lt;
  if (text[0] == '"') {
    lt = findOutside(text, u'<');
    if (lt < 0) throw ParseError("display name without <URI>");
    na.displayName = trim(text.first(lt));
    checkQuoted(na.displayName);
  } else {
    lt = findOutside(text, u'<');
    if (lt >= 0) {
      // *(token LWS): words apart by blanks or tabs.
      na.displayName = trim(text.first(lt));
      qsizetype i = 0;
      while (i < na.displayName.size()) {
        while (i < na.displayName.size() && isWsByte(na.displayName[i])) ++i;
        const qsizetype word = i;
        while (i < na.displayName.size() && !isWsByte(na.displayName[i])) ++i;
        if (i > word && !isTokenBytes(na.displayName.sliced(word, i - word))) throw ParseError("bad display name");
      }
    }
  }
  if (lt >= 0) {
    const qsizetype gt = text.indexOf('>', lt);
    if (gt < 0) throw ParseError("unterminated <URI>");
    na.uri = UriView::parse(text.sliced(lt + 1, gt - lt - 1));
    na.params = ParamsView::parse(text.sliced(gt + 1));
  } else {
    // addr-spec: parameters after the URI belong to the header, and it carries no URI headers.
    const qsizetype semi = text.indexOf(';');
    const BV spec = semi < 0 ? text : text.first(semi);
    if (spec.contains('?') || spec.contains(',')) throw ParseError("addr-spec needs <> for URI headers");
    na.uri = UriView::parse(spec);
    if (semi >= 0) na.params = ParamsView::parse(text.sliced(semi));
  }
  return na;
}

NameAddr NameAddrView::toNameAddr() const {
  NameAddr na;
  na.star = star;
  if (star) return na;
  if (!displayName.isEmpty()) {
    const QString text = QString::fromUtf8(displayName);
    na.displayName = collapseLws(displayName.front() == '"' ? unquoteString(text) : text);
  }
  na.uri = uri.toUri();
  na.params = params.toParams();
  return na;
}

ViaView ViaView::parse(QByteArrayView text) {
  text = trim(text);
  ViaView via;
  qsizetype i = 0;
  // The common spelling "SIP/2.0/WSS host" at once; blanks around the slashes take the long way.
  if (text.size() > 8 && sameIgnoringCase(text.first(8), "SIP/2.0/")) {
    qsizetype t = 8;
    while (t < text.size() && isTokenByte(static_cast<unsigned char>(text[t]))) ++t;
    if (t > 8 && t < text.size() && isWsByte(text[t])) {
      via.transport = text.sliced(8, t - 8);
      i = t;
    }
  }
  if (via.transport.isEmpty()) {
    // sent-protocol: three parts apart by slashes, blanks allowed around each slash
    qsizetype partStart[3] = {0, -1, -1}, partEnd[3] = {-1, -1, -1};
    int slashes = 0;
    i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '/') {
        if (slashes < 3 && partEnd[slashes] < 0) partEnd[slashes] = i;
        ++slashes;
        ++i;
        while (i < text.size() && isWsByte(text[i])) ++i;
        if (slashes < 3) partStart[slashes] = i;
        continue;
      }
      if (isWsByte(c)) {
        qsizetype j = i;
        while (j < text.size() && isWsByte(text[j])) ++j;
        if (j < text.size() && text[j] == '/' && slashes < 2) {
          if (partEnd[slashes] < 0) partEnd[slashes] = i;
          i = j;
          continue;
        }
        break;
      }
      ++i;
    }
    if (slashes != 2) throw ParseError("bad Via protocol");
    partEnd[2] = i;
    auto part = [&](int k) { return text.sliced(partStart[k], partEnd[k] - partStart[k]); };
    if (!sameIgnoringCase(part(0), "SIP") || part(1) != BV("2.0") || !isTokenBytes(part(2)))
      throw ParseError("bad Via protocol");
    via.transport = part(2);
  }
  const BV rest = trim(text.sliced(i));
  const qsizetype semi = rest.indexOf(';');
  // sent-by = host [ COLON port ], and COLON allows blanks on both sides (§25.1).
  const BV sentBy = trim(semi < 0 ? rest : rest.first(semi));
  qsizetype colon = sentBy.startsWith('[') ? sentBy.indexOf(']') : 0;
  colon = colon < 0 ? -1 : sentBy.indexOf(':', colon);
  if (colon > 0) {
    parseHostPort(trim(sentBy.first(colon)), via.host, via.port);
    via.port = parsePort(trim(sentBy.sliced(colon + 1)));
  } else {
    parseHostPort(sentBy, via.host, via.port);
  }
  if (semi >= 0) via.params = ParamsView::parse(rest.sliced(semi));
  return via;
}

Via ViaView::toVia() const {
  Via via;
  via.transport = internCased(transport, true);
  via.host = QString::fromLatin1(host);
  via.port = port;
  via.params = params.toParams();
  return via;
}

CSeqView CSeqView::parse(QByteArrayView text) {
  text = trim(text);
  qsizetype sp = 0;
  while (sp < text.size() && !isWsByte(text[sp])) ++sp;  // LWS: blanks or tabs
  if (sp <= 0 || sp == text.size()) throw ParseError("bad CSeq");
  quint64 n = 0;
  for (char c : text.first(sp)) {
    if (c < '0' || c > '9') throw ParseError("bad CSeq number");
    n = n * 10 + quint64(c - '0');
    if (n > 0x7fffffffULL) throw ParseError("bad CSeq number");
  }
  CSeqView c;
  c.number = quint32(n);
  c.method = trim(text.sliced(sp + 1));
  if (!isTokenBytes(c.method)) throw ParseError("bad CSeq method");
  return c;
}

CSeq CSeqView::toCSeq() const {
  CSeq c;
  c.number = number;
  c.method = intern(method);
  return c;
}

// The typed parsers read the text as bytes: one grammar for received and built values.
Params Params::parse(QStringView text) { return ParamsView::parse(text.toUtf8()).toParams(); }
Uri Uri::parse(QStringView text) { return UriView::parse(text.toUtf8()).toUri(); }
NameAddr NameAddr::parse(QStringView text) { return NameAddrView::parse(text.toUtf8()).toNameAddr(); }
Via Via::parse(QStringView text) { return ViaView::parse(text.toUtf8()).toVia(); }
CSeq CSeq::parse(QStringView text) { return CSeqView::parse(text.toUtf8()).toCSeq(); }

// ---------------------------------------------------------------- Message

Message Message::request(const QString& method, const Uri& uri) {
  if (!isToken(method)) throw std::invalid_argument("bad method");
  Message m;
  m._method = method;
  m._uri = uri;
  return m;
}

Message Message::response(int status, const QString& reason) {
  if (status < 100 || status > 699) throw std::invalid_argument("bad status code");
  checkHeaderValue(reason);
  Message m;
  m._status = status;
  m._reason = reason.isEmpty() ? reasonPhrase(status) : reason;
  return m;
}

struct Message::Typed {
  QString callId;
  std::optional<NameAddr> from, to;
  std::optional<Via> topVia;
  std::optional<QList<Via>> vias;
};

Message::Typed& Message::typed() const {
  if (!_typed) _typed = std::make_shared<Typed>();
  return *_typed;
}

QString Message::slotName(const Slot& slot) const {
  if (slot.known >= 0) return knownName(slot.known);
  return normalizeHeaderName(QString::fromLatin1(_raw.constData() + slot.nameOff, slot.nameLen));
}

QByteArrayView Message::slotBytes(const Slot& slot) const {
  return {(slot.folded ? _unfolded.constData() : _raw.constData()) + slot.valueOff, slot.valueLen};
}

QString Message::slotValue(const Slot& slot) const { return QString::fromUtf8(slotBytes(slot)); }

void Message::materialize() const {
  if (!_lazy) return;
  _headers.clear();
  _headers.reserve(_slots.size());
  for (const Slot& slot : _slots) _headers.append({slotName(slot), slotValue(slot)});
  _lazy = false;
}

void Message::edited() {
  materialize();
  _slots.clear();
  _hasWire = false;
  _typed.reset();
}

template <typename F>
void Message::forEachSlot(QStringView name, F&& f) const {
  const int known = knownIndex(name);
  // Names differ from their normalised form only in case.
  const QByteArray wanted = known < 0 ? name.toLatin1() : QByteArray();
  for (const Slot& slot : _slots) {
    if (known >= 0 ? slot.known != known
                   : slot.known >= 0 || slot.nameLen != wanted.size() ||
                         !equalsIgnoringCase(_raw.constData() + slot.nameOff, slot.nameLen, wanted.constData()))
      continue;
    if (!f(slot)) return;
  }
}

template <typename F>
void Message::forEachValue(QStringView name, F&& f) const {
  if (_lazy) {
    forEachSlot(name, [&](const Slot& slot) { return f(slotValue(slot)); });
    return;
  }
  const QString n = normalizeHeaderName(name);
  for (const auto& h : _headers)
    if (h.name == n && !f(h.value)) return;
}

template <typename F>
void Message::forEachListBytes(QStringView name, F&& f) const {
  requireWire();
  forEachSlot(name, [&](const Slot& slot) { return walkList(slotBytes(slot), f); });
}

QString Message::header(QStringView name) const {
  QString out;
  forEachValue(name, [&](QString v) {
    out = std::move(v);
    return false;
  });
  return out;
}

bool Message::hasHeader(QStringView name) const { return !header(name).isNull(); }

QStringList Message::headerLines(QStringView name) const {
  QStringList out;
  forEachValue(name, [&](QString v) {
    out.append(std::move(v));
    return true;
  });
  return out;
}

QStringList Message::headerValues(QStringView name) const {
  QStringList out;
  forEachValue(name, [&](const QString& line) {
    if (!line.isEmpty() && !isWs(line.front()) && !isWs(line.back()) && findOutside(QStringView(line), u',', 0, true) < 0)
      out.append(line);  // one value: the text itself, shared
    else out += splitHeaderList(line);
    return true;
  });
  return out;
}

void Message::addHeader(const QString& name, const QString& value) {
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  checkHeaderValue(value);
  edited();
  _headers.append({normalizeHeaderName(name), value});
}

void Message::prependHeader(const QString& name, const QString& value) {
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  checkHeaderValue(value);
  edited();
  _headers.prepend({normalizeHeaderName(name), value});
}

void Message::setHeader(const QString& name, const QString& value) {
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  checkHeaderValue(value);
  edited();
  const QString n = normalizeHeaderName(name);
  qsizetype first = -1;
  for (qsizetype i = 0; i < _headers.size(); ++i) {
    if (_headers[i].name != n) continue;
    if (first < 0) {
      first = i;
      _headers[i].value = value;
    } else {
      _headers.removeAt(i--);
    }
  }
  if (first < 0) _headers.append({n, value});
}

void Message::removeHeader(QStringView name) {
  edited();
  const QString n = normalizeHeaderName(name);
  _headers.removeIf([&](const Header& h) { return h.name == n; });
}

void Message::addHeaderLine(const QString& line) {
  checkHeaderValue(line);
  const qsizetype colon = line.indexOf(u':');
  if (colon <= 0) throw std::invalid_argument("header line without a name");
  const QString name = line.left(colon).trimmed();
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  addHeader(name, line.mid(colon + 1).trimmed());
}

const QByteArray& Message::body() const {
  if (_bodyLazy) {
    _body = _raw.mid(_bodyOff, _bodyLen);
    _bodyLazy = false;
  }
  return _body;
}

void Message::setBody(const QByteArray& body, const QString& contentType) {
  _body = body;
  _bodyLazy = false;
  if (!contentType.isEmpty()) setHeader(QStringLiteral("Content-Type"), contentType);
  else if (body.isEmpty()) removeHeader(u"Content-Type");
}

const Uri& Message::requestUri() const {
  if (_uriLazy) {
    _uri = UriView::parse(_uriBytes).toUri();
    _uriLazy = false;
  }
  return _uri;
}

QString Message::requestUriText() const {
  return _uriBytes.isNull() ? _uri.toString() : QString::fromUtf8(_uriBytes);
}

void Message::requireWire() const {
  if (!_hasWire) throw std::logic_error("byte views exist only for a received message not edited since");
}

QByteArrayView Message::callIdView() const {
  requireWire();
  return _wire.callId;
}

CSeqView Message::cseqView() const {
  requireWire();
  return _wire.cseq;
}

const NameAddrView& Message::fromView() const {
  requireWire();
  return _wire.from;
}

const NameAddrView& Message::toView() const {
  requireWire();
  return _wire.to;
}

const ViaView& Message::topViaView() const {
  requireWire();
  return _wire.topVia;
}

QVarLengthArray<ViaView, 4> Message::viaViews() const {
  QVarLengthArray<ViaView, 4> out;
  forEachListBytes(u"Via", [&](BV v) {
    out.append(ViaView::parse(v));
    return true;
  });
  return out;
}

QVarLengthArray<NameAddrView, 4> Message::nameAddrViews(QStringView name) const {
  QVarLengthArray<NameAddrView, 4> out;
  forEachListBytes(name, [&](BV v) {
    out.append(NameAddrView::parse(v));
    return true;
  });
  return out;
}

QString Message::callId() const {
  if (_hasWire) {
    Typed& t = typed();
    if (t.callId.isNull()) t.callId = QString::fromUtf8(_wire.callId);
    return t.callId;
  }
  const QString v = header(u"Call-Id");
  if (v.isEmpty()) throw ParseError("missing Call-ID");
  return v;
}

CSeq Message::cseq() const {
  if (_hasWire) return _wire.cseq.toCSeq();
  const QString v = header(u"Cseq");
  if (v.isNull()) throw ParseError("missing CSeq");
  return CSeq::parse(v);
}

NameAddr Message::from() const {
  if (_hasWire) {
    Typed& t = typed();
    if (!t.from) t.from = _wire.from.toNameAddr();
    return *t.from;
  }
  const QString v = header(u"From");
  if (v.isNull()) throw ParseError("missing From");
  return NameAddr::parse(v);
}

NameAddr Message::to() const {
  if (_hasWire) {
    Typed& t = typed();
    if (!t.to) t.to = _wire.to.toNameAddr();
    return *t.to;
  }
  const QString v = header(u"To");
  if (v.isNull()) throw ParseError("missing To");
  return NameAddr::parse(v);
}

QList<Via> Message::vias() const {
  if (_hasWire) {
    Typed& t = typed();
    if (!t.vias) {
      QList<Via> out;
      const auto views = viaViews();
      out.reserve(views.size());
      for (const ViaView& v : views) out.append(v.toVia());
      t.vias = std::move(out);
    }
    return *t.vias;
  }
  QList<Via> out;
  for (const QString& v : headerValues(u"Via")) out.append(Via::parse(v));
  return out;
}

Via Message::topVia() const {
  if (_hasWire) {
    Typed& t = typed();
    if (!t.topVia) t.topVia = _wire.topVia.toVia();
    return *t.topVia;
  }
  const QStringList values = headerValues(u"Via");
  if (values.isEmpty()) throw ParseError("missing Via");
  return Via::parse(values.first());
}

QString Message::topBranch() const { return _hasWire ? valueText(_wire.topVia.branch()) : topVia().branch(); }
QString Message::fromTag() const { return _hasWire ? valueText(_wire.from.tag()) : from().tag(); }
QString Message::toTag() const { return _hasWire ? valueText(_wire.to.tag()) : to().tag(); }

QList<NameAddr> Message::nameAddrs(QStringView name) const {
  QList<NameAddr> out;
  if (_hasWire) {
    const auto views = nameAddrViews(name);
    out.reserve(views.size());
    for (const NameAddrView& v : views) out.append(v.toNameAddr());
    return out;
  }
  for (const QString& v : headerValues(name)) out.append(NameAddr::parse(v));
  return out;
}

QByteArray Message::serialize() const {
  materialize();
  QString head;
  head.reserve(512 + _headers.size() * 48);
  if (isRequest()) {
    head += _method + u' ' + requestUriText() + QStringLiteral(" SIP/2.0\r\n");
  } else {
    head += QStringLiteral("SIP/2.0 ") + QString::number(_status) + u' ' + _reason + QStringLiteral("\r\n");
  }
  for (const auto& h : _headers) {
    if (h.name == QLatin1String("Content-Length")) continue;
    head += wireHeaderName(h.name);
    head += QStringLiteral(": ");
    head += h.value;
    head += QStringLiteral("\r\n");
  }
  const QByteArray& content = body();
  head += QStringLiteral("Content-Length: ") + QString::number(content.size()) + QStringLiteral("\r\n\r\n");
  QByteArray out = head.toUtf8();
  out += content;
  return out;
}

namespace {

// A decimal number of at most 9 digits from bytes; -1 when it is not one.
qint64 parseDecimal(const char* p, qsizetype n) {
  if (n <= 0 || n > 9) return -1;
  qint64 v = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

}  // namespace

Message Message::parse(const QByteArray& data) {
  if (data.size() > kMaxMessageSize) throw ParseError("message too large");
  const char* p = data.constData();
  const qsizetype size = data.size();
  // Keep-alive CRLFs before a message are skipped.
  qsizetype pos = 0;
  while (pos + 1 < size && p[pos] == '\r' && p[pos + 1] == '\n') pos += 2;

  // One pass over the header part: lines end in CRLF and nothing else (§7); a bare CR or LF, or a NUL, is
  // refused, so that no value can hide a header of its own. The first empty line ends the headers, and the
  // scan stops there: the body is never searched.
  auto lineEnd = [&](qsizetype from) -> qsizetype {
    for (qsizetype i = from; i < size; ++i) {
      const char c = p[i];
      if (static_cast<unsigned char>(c) > '\r') continue;
      if (c == '\r') {
        if (i + 1 < size && p[i + 1] == '\n') return i;
        throw ParseError("bare CR in the headers");
      }
      if (c == '\n') throw ParseError("bare LF in the headers");
      if (c == '\0') throw ParseError("NUL in the headers");
    }
    throw ParseError("no empty line after the headers");
  };

  Message m;
  m._raw = data;
  BV method;
  const qsizetype startEnd = lineEnd(pos);
  if (startEnd == pos) throw ParseError("empty message");
  const BV start(p + pos, startEnd - pos);
  if (start.startsWith("SIP/")) {
    // SIP/2.0 SP code [SP reason]
    const qsizetype sp1 = start.indexOf(' ');
    if (sp1 < 0 || start.first(sp1) != BV("SIP/2.0")) throw ParseError("bad status line");
    qsizetype sp2 = start.indexOf(' ', sp1 + 1);
    if (sp2 < 0) sp2 = start.size();
    const BV code = start.sliced(sp1 + 1, sp2 - sp1 - 1);
    const qint64 status = code.size() == 3 ? parseDecimal(code.data(), 3) : -1;
    if (status < 100 || status > 699) throw ParseError("bad status code");
    m._status = int(status);
    m._reason = sp2 < start.size() ? intern(start.sliced(sp2 + 1)) : QString();
  } else {
    // Method SP Request-URI SP SIP/2.0, single blanks
    const qsizetype sp1 = start.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : start.indexOf(' ', sp1 + 1);
    if (sp2 < 0 || start.indexOf(' ', sp2 + 1) >= 0 || start.sliced(sp2 + 1) != BV("SIP/2.0"))
      throw ParseError("bad request line");
    method = start.first(sp1);
    if (!isTokenBytes(method)) throw ParseError("bad method");
    m._method = intern(method);
    m._uriBytes = start.sliced(sp1 + 1, sp2 - sp1 - 1);
    (void)UriView::parse(m._uriBytes);  // checked now, made on request
    m._uriLazy = true;
  }

  m._lazy = true;
  m._slots.reserve(24);
  bool anyFolded = false;
  pos = startEnd + 2;
  for (;;) {
    const qsizetype end = lineEnd(pos);
    if (end == pos) {  // the empty line
      pos += 2;
      break;
    }
    if (p[pos] == ' ' || p[pos] == '\t') {
      // A continuation joins the header before it (§7.3.1).
      if (m._slots.isEmpty()) throw ParseError("continuation line without a header");
      Slot& last = m._slots.last();
      qsizetype vEnd = end;
      while (vEnd > pos && (p[vEnd - 1] == ' ' || p[vEnd - 1] == '\t')) --vEnd;
      qsizetype v = pos;
      while (v < vEnd && (p[v] == ' ' || p[v] == '\t')) ++v;
      if (v < vEnd) {
        if (last.valueLen == 0) last.valueOff = qint32(v);
        else last.folded = anyFolded = true;
        last.valueLen = qint32(vEnd - last.valueOff);
      }
      pos = end + 2;
      continue;
    }
    const char* colonAt = static_cast<const char*>(std::memchr(p + pos, ':', std::size_t(end - pos)));
    if (!colonAt) throw ParseError("header line without a colon");
    const qsizetype colon = colonAt - p;
    qsizetype nameEnd = colon;
    while (nameEnd > pos && (p[nameEnd - 1] == ' ' || p[nameEnd - 1] == '\t')) --nameEnd;
    if (nameEnd == pos) throw ParseError("bad header name");
    for (qsizetype i = pos; i < nameEnd; ++i)
      if (!isTokenByte(static_cast<unsigned char>(p[i]))) throw ParseError("bad header name");
    qsizetype v = colon + 1, vEnd = end;
    while (v < vEnd && (p[v] == ' ' || p[v] == '\t')) ++v;
    while (vEnd > v && (p[vEnd - 1] == ' ' || p[vEnd - 1] == '\t')) --vEnd;
    m._slots.append({qint32(pos), qint32(nameEnd - pos), qint32(v), qint32(vEnd - v),
                     qint16(knownIndex(p + pos, nameEnd - pos)), false});
    pos = end + 2;
  }
  if (anyFolded) {
    // Each CRLF with the blanks around it becomes one blank (§7.3.1); the joined values are made once, here,
    // so that views of them stay put.
    qsizetype total = 0;
    for (const Slot& slot : std::as_const(m._slots))
      if (slot.folded) total += slot.valueLen;
    m._unfolded.reserve(total);
    for (Slot& slot : m._slots) {
      if (!slot.folded) continue;
      QByteArray joined;
      joined.reserve(slot.valueLen);
      const char* s = p + slot.valueOff;
      for (qsizetype i = 0; i < slot.valueLen; ++i) {
        if (s[i] == '\r') {
          while (!joined.isEmpty() && (joined.back() == ' ' || joined.back() == '\t')) joined.chop(1);
          i += 2;
          while (i < slot.valueLen && (s[i] == ' ' || s[i] == '\t')) ++i;
          joined += ' ';
          --i;
          continue;
        }
        joined += s[i];
      }
      joined = joined.trimmed();
      slot.valueOff = qint32(m._unfolded.size());
      slot.valueLen = qint32(joined.size());
      m._unfolded += joined;
    }
  }

  // What every message needs (§8.1.1) must be there and well formed; it is read here once, in place.
  auto first = [&](const char* name) -> const Slot* {
    const int known = knownIndex(name, qsizetype(std::strlen(name)));
    for (const Slot& slot : std::as_const(m._slots))
      if (slot.known == known) return &slot;
    return nullptr;
  };
  const Slot* callId = first("Call-Id");
  m._wire.callId = callId ? m.slotBytes(*callId) : BV();
  if (m._wire.callId.isEmpty()) throw ParseError("missing Call-ID");
  const Slot* cseq = first("Cseq");
  if (!cseq) throw ParseError("missing CSeq");
  m._wire.cseq = CSeqView::parse(m.slotBytes(*cseq));
  if (m.isRequest() && m._wire.cseq.method != method &&
      !(method == BV("ACK") && m._wire.cseq.method == BV("INVITE")))
    throw ParseError("CSeq method does not match the request");
  const Slot* from = first("From");
  if (!from) throw ParseError("missing From");
  m._wire.from = NameAddrView::parse(m.slotBytes(*from));
  const Slot* to = first("To");
  if (!to) throw ParseError("missing To");
  m._wire.to = NameAddrView::parse(m.slotBytes(*to));
  bool haveVia = false;
  const int viaIndex = knownIndex("Via", 3);
  for (const Slot& slot : std::as_const(m._slots)) {
    if (slot.known != viaIndex) continue;
    walkList(m.slotBytes(slot), [&](BV v) {
      m._wire.topVia = ViaView::parse(v);
      haveVia = true;
      return false;
    });
    if (haveVia) break;
  }
  if (!haveVia) throw ParseError("missing Via");
  m._hasWire = true;

  const qsizetype available = size - pos;
  qsizetype length = available;
  const int lengthIndex = knownIndex("Content-Length", 14);
  bool seen = false;
  for (const Slot& slot : std::as_const(m._slots)) {
    if (slot.known != lengthIndex) continue;
    const BV value = m.slotBytes(slot);
    const qint64 len = slot.folded ? -1 : parseDecimal(value.data(), value.size());
    if (len < 0) throw ParseError("bad Content-Length");
    if (seen && len != length) throw ParseError("conflicting Content-Length headers");
    if (len > available) throw ParseError("Content-Length larger than the body");
    length = len;
    seen = true;
  }
  m._bodyOff = pos;
  m._bodyLen = length;
  m._bodyLazy = length > 0;
  return m;
}

QString textForLog(const QByteArray& wire) {
  const QString text = QString::fromUtf8(wire);
  QString out;
  out.reserve(text.size());
  qsizetype pos = 0;
  bool hiding = false;  // inside a credentials header, folded lines included
  while (pos < text.size()) {
    qsizetype end = text.indexOf(u'\n', pos);
    end = end < 0 ? text.size() : end + 1;
    const QStringView line = QStringView(text).mid(pos, end - pos);
    const QStringView bare = line.trimmed();
    if (bare.isEmpty()) {  // the body follows, as it is
      out += QStringView(text).mid(pos);
      break;
    }
    if (hiding && (line[0] == u' ' || line[0] == u'\t')) {
      pos = end;
      continue;
    }
    hiding = false;
    const qsizetype colon = line.indexOf(u':');
    const QString name = colon > 0 ? normalizeHeaderName(line.left(colon).trimmed()) : QString();
    if (name == QLatin1String("Authorization") || name == QLatin1String("Proxy-Authorization")) {
      hiding = true;
      out += line.left(colon + 1);
      out += QStringLiteral(" [hidden]");
      out += line.endsWith(u"\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    } else {
      out += line;
    }
    pos = end;
  }
  return out;
}

QString reasonPhrase(int status) {
  static const QHash<int, QString> map = {
      {100, "Trying"}, {180, "Ringing"}, {181, "Call Is Being Forwarded"}, {182, "Queued"},
      {183, "Session Progress"}, {200, "OK"}, {202, "Accepted"}, {400, "Bad Request"}, {401, "Unauthorized"},
      {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"}, {407, "Proxy Authentication Required"},
      {408, "Request Timeout"}, {409, "Conflict"}, {415, "Unsupported Media Type"}, {420, "Bad Extension"},
      {480, "Temporarily Unavailable"}, {481, "Call/Transaction Does Not Exist"}, {482, "Loop Detected"},
      {483, "Too Many Hops"}, {484, "Address Incomplete"}, {486, "Busy Here"}, {487, "Request Terminated"},
      {488, "Not Acceptable Here"}, {491, "Request Pending"}, {500, "Server Internal Error"},
      {501, "Not Implemented"}, {503, "Service Unavailable"}, {504, "Server Time-out"}, {600, "Busy Everywhere"},
      {603, "Decline"}, {604, "Does Not Exist Anywhere"}, {606, "Not Acceptable"}};
  return map.value(status, status < 200 ? QStringLiteral("Progress")
                                        : status < 300 ? QStringLiteral("OK") : QStringLiteral("Error"));
}

}  // namespace sip
