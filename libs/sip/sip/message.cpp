#include "sip/message.h"

#include <QHash>

#include <array>
#include <cstring>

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

// The common words of SIP headers as shared constants: reading them allocates nothing.
QString intern(QStringView s) {
  switch (s.size()) {
    case 2:
      if (s == u"lr") return QStringLiteral("lr");
      if (s == u"WS") return QStringLiteral("WS");
      if (s == u"r2") return QStringLiteral("r2");
      if (s == u"on") return QStringLiteral("on");
      break;
    case 3:
      if (s == u"tag") return QStringLiteral("tag");
      if (s == u"sip") return QStringLiteral("sip");
      if (s == u"UDP") return QStringLiteral("UDP");
      if (s == u"TCP") return QStringLiteral("TCP");
      if (s == u"TLS") return QStringLiteral("TLS");
      if (s == u"WSS") return QStringLiteral("WSS");
      if (s == u"BYE") return QStringLiteral("BYE");
      if (s == u"ACK") return QStringLiteral("ACK");
      if (s == u"did") return QStringLiteral("did");
      break;
    case 4:
      if (s == u"sips") return QStringLiteral("sips");
      if (s == u"port") return QStringLiteral("port");
      if (s == u"user") return QStringLiteral("user");
      if (s == u"ftag") return QStringLiteral("ftag");
      if (s == u"INFO") return QStringLiteral("INFO");
      break;
    case 5:
      if (s == u"rport") return QStringLiteral("rport");
      if (s == u"alias") return QStringLiteral("alias");
      if (s == u"maddr") return QStringLiteral("maddr");
      if (s == u"REFER") return QStringLiteral("REFER");
      break;
    case 6:
      if (s == u"branch") return QStringLiteral("branch");
      if (s == u"INVITE") return QStringLiteral("INVITE");
      if (s == u"CANCEL") return QStringLiteral("CANCEL");
      if (s == u"NOTIFY") return QStringLiteral("NOTIFY");
      if (s == u"UPDATE") return QStringLiteral("UPDATE");
      if (s == u"reason") return QStringLiteral("reason");
      if (s == u"screen") return QStringLiteral("screen");
      break;
    case 7:
      if (s == u"expires") return QStringLiteral("expires");
      if (s == u"MESSAGE") return QStringLiteral("MESSAGE");
      if (s == u"OPTIONS") return QStringLiteral("OPTIONS");
      if (s == u"privacy") return QStringLiteral("privacy");
      break;
    case 8:
      if (s == u"received") return QStringLiteral("received");
      if (s == u"REGISTER") return QStringLiteral("REGISTER");
      break;
    case 9:
      if (s == u"transport") return QStringLiteral("transport");
      break;
    default:
      break;
  }
  return s.toString();
}

int hexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

QString unescape(QStringView s) {
  if (!s.contains(u'%')) return s.toString();
  QByteArray out;
  out.reserve(s.size());
  qsizetype run = 0;  // start of the current run of plain characters
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'%') continue;
    out += s.mid(run, i - run).toUtf8();
    if (i + 2 >= s.size()) throw ParseError("truncated %-escape");
    const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) throw ParseError("bad %-escape");
    out.append(char(hi * 16 + lo));
    i += 2;
    run = i + 1;
  }
  out += s.mid(run).toUtf8();
  return QString::fromUtf8(out);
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

int parsePort(QStringView s) {
  if (s.isEmpty() || s.size() > 5) throw ParseError("bad port");
  int port = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') throw ParseError("bad port");
    port = port * 10 + (c.unicode() - '0');
  }
  if (port < 1 || port > 65535) throw ParseError("port out of range");
  return port;
}

bool isHostChar(QChar c) {
  const ushort u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
         u == '_';
}

// host[:port]; IPv6 references in brackets.
void parseHostPort(QStringView s, QString& host, int& port) {
  port = 0;
  if (s.isEmpty()) throw ParseError("missing host");
  qsizetype end;
  if (s[0] == u'[') {
    end = s.indexOf(u']');
    if (end < 0) throw ParseError("unterminated IPv6 reference");
    for (QChar c : s.mid(1, end - 1))
      if (!(hexValue(c) >= 0 || c == u':' || c == u'.')) throw ParseError("bad IPv6 reference");
    ++end;
  } else {
    end = 0;
    while (end < s.size() && s[end] != u':') {
      if (!isHostChar(s[end])) throw ParseError("bad character in host");
      ++end;
    }
  }
  host = s.left(end).toString();
  if (host.isEmpty() || host == QLatin1String("[]")) throw ParseError("missing host");
  if (end < s.size()) {
    if (s[end] != u':') throw ParseError("bad host");
    port = parsePort(s.mid(end + 1));
  }
}

// Index of `ch` in s outside quoted strings (and, if asked, angle brackets), or -1.
qsizetype findOutside(QStringView s, QChar ch, qsizetype from = 0, bool angles = false) {
  bool quoted = false;
  int depth = 0;
  for (qsizetype i = from; i < s.size(); ++i) {
    const QChar c = s[i];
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

const QHash<QString, QString>& compactForms() {
  static const QHash<QString, QString> map = {
      {"i", "Call-Id"},        {"m", "Contact"},        {"e", "Content-Encoding"}, {"l", "Content-Length"},
      {"c", "Content-Type"},   {"f", "From"},           {"s", "Subject"},          {"k", "Supported"},
      {"t", "To"},             {"v", "Via"},            {"r", "Refer-To"},         {"b", "Referred-By"},
      {"o", "Event"},          {"u", "Allow-Events"},   {"x", "Session-Expires"},  {"a", "Accept-Contact"},
      {"j", "Reject-Contact"}, {"d", "Request-Disposition"}, {"y", "Identity"},    {"n", "Identity-Info"}};
  return map;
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

Params Params::parse(QStringView text) {
  Params params;
  text = trimmed(text);
  if (text.isEmpty()) return params;
  if (text[0] != u';') throw ParseError("expected ';' before a parameter");
  qsizetype pos = 1;
  while (pos <= text.size()) {
    qsizetype semi = findOutside(text, u';', pos);
    if (semi < 0) semi = text.size();
    const QStringView item = trimmed(text.mid(pos, semi - pos));
    if (item.isEmpty()) throw ParseError("empty parameter");
    const qsizetype eq = item.indexOf(u'=');
    QString name, value;
    if (eq < 0) {
      name = intern(item);
    } else {
      name = intern(trimmed(item.left(eq)));
      const QStringView v = trimmed(item.mid(eq + 1));
      if (!v.isEmpty() && v[0] == u'"') unquoteString(v);  // validates; kept with its quotes
      value = v.isEmpty() ? QStringLiteral("") : intern(v);
    }
    if (!isToken(name)) throw ParseError("bad parameter name");
    for (QChar c : std::as_const(value))
      if (c.unicode() < 0x20 && c != u'\t') throw ParseError("control character in a parameter");
    params._items.append({name, value});
    pos = semi + 1;
  }
  return params;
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

Uri Uri::parse(QStringView text) {
  text = trimmed(text);
  const qsizetype colon = text.indexOf(u':');
  if (colon <= 0) throw ParseError("URI without a scheme");
  Uri uri;
  if (colon == 3 && text.startsWith(u"sip", Qt::CaseInsensitive)) uri.scheme = QStringLiteral("sip");
  else uri.scheme = intern(text.left(colon).toString().toLower());
  for (QChar c : uri.scheme)
    if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() >= 0x80)
      throw ParseError("bad URI scheme");
  QStringView rest = text.mid(colon + 1);
  for (QChar c : rest)
    if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'"') throw ParseError("bad character in URI");
  if (uri.scheme == QLatin1String("tel")) {
    const qsizetype semi = rest.indexOf(u';');
    uri.user = unescape(semi < 0 ? rest : rest.left(semi));
    if (uri.user.isEmpty()) throw ParseError("empty tel URI");
    if (semi >= 0) uri.params = Params::parse(rest.mid(semi));
    return uri;
  }
  if (uri.scheme != QLatin1String("sip") && uri.scheme != QLatin1String("sips"))
    throw ParseError("unsupported URI scheme");
  const qsizetype question = rest.indexOf(u'?');
  const QStringView beforeHeaders = question < 0 ? rest : rest.left(question);
  const qsizetype at = beforeHeaders.indexOf(u'@');
  if (at >= 0) {
    const QStringView userinfo = beforeHeaders.left(at);
    const qsizetype pc = userinfo.indexOf(u':');
    uri.user = unescape(pc < 0 ? userinfo : userinfo.left(pc));
    if (pc >= 0) uri.password = unescape(userinfo.mid(pc + 1));
    if (uri.user.isEmpty()) throw ParseError("empty user in URI");
  }
  QStringView hostAndParams = beforeHeaders.mid(at + 1);
  qsizetype semi = hostAndParams.indexOf(u';', hostAndParams.startsWith(u'[') ? hostAndParams.indexOf(u']') : 0);
  parseHostPort(semi < 0 ? hostAndParams : hostAndParams.left(semi), uri.host, uri.port);
  if (semi >= 0) uri.params = Params::parse(hostAndParams.mid(semi));
  if (question >= 0) {
    const QStringView hs = rest.mid(question + 1);
    for (QStringView item : hs.split(u'&')) {
      const qsizetype eq = item.indexOf(u'=');
      if (eq <= 0) throw ParseError("bad URI header");
      uri.headers.append({unescape(item.left(eq)), unescape(item.mid(eq + 1))});
    }
  }
  return uri;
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

NameAddr NameAddr::parse(QStringView text) {
  text = trimmed(text);
  NameAddr na;
  if (text.isEmpty()) throw ParseError("empty address");
  if (text == u"*") {
    na.star = true;
    return na;
  }
  qsizetype lt;
  if (text[0] == u'"') {
    const qsizetype endq = findOutside(text, u'<');
    if (endq < 0) throw ParseError("display name without <URI>");
    const QStringView quoted = trimmed(text.left(endq));
    na.displayName = collapseLws(unquoteString(quoted));
    lt = endq;
  } else {
    lt = findOutside(text, u'<');
    if (lt >= 0) {
      // *(token LWS): words apart by blanks or tabs, kept with one blank between them.
      const QString name = collapseLws(trimmed(text.left(lt)));
      for (QStringView word : QStringView(name).split(u' ', Qt::SkipEmptyParts))
        if (!isToken(word)) throw ParseError("bad display name");
      na.displayName = name;
    }
  }
  if (lt >= 0) {
    const qsizetype gt = text.indexOf(u'>', lt);
    if (gt < 0) throw ParseError("unterminated <URI>");
    na.uri = Uri::parse(text.mid(lt + 1, gt - lt - 1));
    na.params = Params::parse(text.mid(gt + 1));
  } else {
    // addr-spec: parameters after the URI belong to the header, and it carries no URI headers.
    const qsizetype semi = text.indexOf(u';');
    const QStringView spec = semi < 0 ? text : text.left(semi);
    if (spec.contains(u'?') || spec.contains(u',')) throw ParseError("addr-spec needs <> for URI headers");
    na.uri = Uri::parse(spec);
    if (semi >= 0) na.params = Params::parse(text.mid(semi));
  }
  return na;
}

// ---------------------------------------------------------------- Via

QString Via::toString() const {
  return QStringLiteral("SIP/2.0/") + transport + u' ' + (port ? host + u':' + QString::number(port) : host) +
         params.toString();
}

Via Via::parse(QStringView text) {
  text = trimmed(text);
  Via via;
  qsizetype i = 0;
  // The common spelling "SIP/2.0/WSS host" at once; blanks around the slashes take the long way.
  if (text.size() > 8 && text.left(8).compare(u"SIP/2.0/", Qt::CaseInsensitive) == 0) {
    qsizetype t = 8;
    while (t < text.size() && isTokenChar(text[t])) ++t;
    if (t > 8 && t < text.size() && isWs(text[t])) {
      via.transport = intern(text.mid(8, t - 8).toString().toUpper());
      i = t;
    }
  }
  if (via.transport.isEmpty()) {
    i = 0;
  // sent-protocol with optional whitespace around the slashes
  QString proto;
  int slashes = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'/') {
      ++slashes;
      proto.append(c);
      ++i;
      while (i < text.size() && isWs(text[i])) ++i;
      continue;
    }
    if (isWs(c)) {
      qsizetype j = i;
      while (j < text.size() && isWs(text[j])) ++j;
      if (j < text.size() && text[j] == u'/' && slashes < 2) {
        i = j;
        continue;
      }
      break;
    }
    proto.append(c);
    ++i;
  }
  const QStringList parts = proto.split(u'/');
  if (slashes != 2 || parts.size() != 3 || parts[0].compare(u"SIP", Qt::CaseInsensitive) != 0 ||
      parts[1] != QLatin1String("2.0") || !isToken(parts[2]))
    throw ParseError("bad Via protocol");
  via.transport = intern(parts[2].toUpper());
  }
  QStringView rest = trimmed(text.mid(i));
  qsizetype semi = rest.indexOf(u';');
  // sent-by = host [ COLON port ], and COLON allows blanks on both sides (§25.1).
  QStringView sentBy = trimmed(semi < 0 ? rest : rest.left(semi));
  qsizetype colon = sentBy.startsWith(u'[') ? sentBy.indexOf(u']') : 0;
  colon = colon < 0 ? -1 : sentBy.indexOf(u':', colon);
  if (colon > 0) {
    parseHostPort(trimmed(sentBy.left(colon)), via.host, via.port);
    via.port = parsePort(trimmed(sentBy.mid(colon + 1)));
  } else {
    parseHostPort(sentBy, via.host, via.port);
  }
  if (semi >= 0) via.params = Params::parse(rest.mid(semi));
  return via;
}

CSeq CSeq::parse(QStringView text) {
  text = trimmed(text);
  qsizetype sp = 0;
  while (sp < text.size() && !isWs(text[sp])) ++sp;  // LWS: blanks or tabs
  if (sp <= 0 || sp == text.size()) throw ParseError("bad CSeq");
  bool ok = false;
  const qulonglong n = text.left(sp).toULongLong(&ok);
  if (!ok || n > 0x7fffffffULL || !text.left(sp).front().isDigit()) throw ParseError("bad CSeq number");
  CSeq c;
  c.number = quint32(n);
  c.method = intern(trimmed(text.mid(sp + 1)));
  if (!isToken(c.method)) throw ParseError("bad CSeq method");
  return c;
}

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

// ---------------------------------------------------------------- well-known header names

namespace {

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

bool isTokenByte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '!': case '%': case '*': case '_': case '+': case '`': case '\'': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

struct Message::Views {
  QString callId;
  CSeq cseq;
  NameAddr from, to;
  Via topVia;
  std::optional<QList<Via>> vias;
};

QString Message::slotName(const Slot& slot) const {
  if (slot.known >= 0) return knownName(slot.known);
  return normalizeHeaderName(QString::fromLatin1(_raw.constData() + slot.nameOff, slot.nameLen));
}

QString Message::slotValue(const Slot& slot) const {
  const char* p = _raw.constData() + slot.valueOff;
  if (!slot.folded) return QString::fromUtf8(p, slot.valueLen);
  // Folded: each CRLF with the blanks around it becomes one blank (§7.3.1).
  QByteArray joined;
  joined.reserve(slot.valueLen);
  for (qsizetype i = 0; i < slot.valueLen; ++i) {
    if (p[i] == '\r') {
      while (!joined.isEmpty() && (joined.back() == ' ' || joined.back() == '\t')) joined.chop(1);
      i += 2;
      while (i < slot.valueLen && (p[i] == ' ' || p[i] == '\t')) ++i;
      joined += ' ';
      --i;
      continue;
    }
    joined += p[i];
  }
  return QString::fromUtf8(joined.trimmed());
}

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
  _views.reset();
}

template <typename F>
void Message::forEachValue(QStringView name, F&& f) const {
  if (_lazy) {
    const int known = knownIndex(name);
    // Names differ from their normalised form only in case.
    const QByteArray wanted = known < 0 ? name.toLatin1() : QByteArray();
    for (const Slot& slot : _slots) {
      if (known >= 0 ? slot.known != known
                     : slot.known >= 0 || slot.nameLen != wanted.size() ||
                           !equalsIgnoringCase(_raw.constData() + slot.nameOff, slot.nameLen, wanted.constData()))
        continue;
      if (!f(slotValue(slot))) return;
    }
    return;
  }
  const QString n = normalizeHeaderName(name);
  for (const auto& h : _headers)
    if (h.name == n && !f(h.value)) return;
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
    if (!line.isEmpty() && !isWs(line.front()) && !isWs(line.back()) && findOutside(line, u',', 0, true) < 0)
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

QString Message::callId() const {
  if (_views) return _views->callId;
  const QString v = header(u"Call-Id");
  if (v.isEmpty()) throw ParseError("missing Call-ID");
  return v;
}

CSeq Message::cseq() const {
  if (_views) return _views->cseq;
  const QString v = header(u"Cseq");
  if (v.isNull()) throw ParseError("missing CSeq");
  return CSeq::parse(v);
}

NameAddr Message::from() const {
  if (_views) return _views->from;
  const QString v = header(u"From");
  if (v.isNull()) throw ParseError("missing From");
  return NameAddr::parse(v);
}

NameAddr Message::to() const {
  if (_views) return _views->to;
  const QString v = header(u"To");
  if (v.isNull()) throw ParseError("missing To");
  return NameAddr::parse(v);
}

QList<Via> Message::vias() const {
  if (_views && _views->vias) return *_views->vias;
  QList<Via> out;
  for (const QString& v : headerValues(u"Via")) out.append(Via::parse(v));
  if (_views) _views->vias = out;
  return out;
}

Via Message::topVia() const {
  if (_views) return _views->topVia;
  const QStringList values = headerValues(u"Via");
  if (values.isEmpty()) throw ParseError("missing Via");
  return Via::parse(values.first());
}

QList<NameAddr> Message::nameAddrs(QStringView name) const {
  QList<NameAddr> out;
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
  const qsizetype startEnd = lineEnd(pos);
  if (startEnd == pos) throw ParseError("empty message");
  const QString start = QString::fromUtf8(p + pos, startEnd - pos);
  if (start.startsWith(QLatin1String("SIP/"))) {
    const QStringList parts = start.split(u' ');
    if (parts.size() < 2 || parts[0] != QLatin1String("SIP/2.0")) throw ParseError("bad status line");
    bool ok = false;
    const int code = parts[1].toInt(&ok);
    if (!ok || parts[1].size() != 3 || code < 100 || code > 699) throw ParseError("bad status code");
    m._status = code;
    m._reason = start.section(u' ', 2);
  } else {
    const QStringList parts = start.split(u' ');
    if (parts.size() != 3 || parts[2] != QLatin1String("SIP/2.0")) throw ParseError("bad request line");
    if (!isToken(parts[0])) throw ParseError("bad method");
    m._method = parts[0];
    m._uri = Uri::parse(parts[1]);
    m._uriText = parts[1];
  }

  m._raw = data;
  m._lazy = true;
  m._slots.reserve(24);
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
        else last.folded = true;
        last.valueLen = qint32(vEnd - last.valueOff);
      }
      pos = end + 2;
      continue;
    }
    qsizetype colon = pos;
    while (colon < end && p[colon] != ':') ++colon;
    if (colon == end) throw ParseError("header line without a colon");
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
  // A folded value that began empty may now start with the continuation: nothing more to do.

  // What every message needs (§8.1.1) must be there and well formed; what is read here is kept.
  auto views = std::make_shared<Views>();
  views->callId = m.header(u"Call-Id");
  if (views->callId.isEmpty()) throw ParseError("missing Call-ID");
  views->cseq = m.cseq();
  if (m.isRequest() && views->cseq.method != m._method &&
      !(m._method == QLatin1String("ACK") && views->cseq.method == QLatin1String("INVITE")))
    throw ParseError("CSeq method does not match the request");
  views->from = m.from();
  views->to = m.to();
  views->topVia = m.topVia();
  m._views = std::move(views);

  const qsizetype available = size - pos;
  qsizetype length = available;
  const int lengthIndex = knownIndex("Content-Length", 14);
  bool seen = false;
  for (const Slot& slot : std::as_const(m._slots)) {
    if (slot.known != lengthIndex) continue;
    const qint64 len = slot.folded ? -1 : parseDecimal(p + slot.valueOff, slot.valueLen);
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
