/*
 * Checks and slices the raw bytes of SIP headers and URIs, and turns the slices into text when
 * asked. The byte helpers hand back views into the caller's buffer, so a slice is only good while
 * that buffer lives; the helpers that return QString give text that stands on its own. Malformed
 * input ends in a ParseError, while simple tests answer false or -1. walkParams() and walkList()
 * build on findOutside(), which knows about quotes and angle brackets, and pass each piece to a
 * callback that can stop the walk. The header name tables at the end share one spelling, that of
 * normalizeHeaderName(), and their two lists of compact letters have to agree.
 */
#pragma once
// The byte-level grammar the message's files share: characters and tokens, escapes, host and port, lists and
// parameters, the known header names.
#include <QHash>
#include <QString>

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "sip/message.h"

namespace sip::detail {

inline bool isTokenChar(QChar c) {
  const ushort u = c.unicode();
  // Non-ASCII letters are not token characters, so they are turned away before the ranges are
  // tried.
  if (u >= 0x80) return false;
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  switch (u) {
    case '-': case '.': case '!': case '%': case '*': case '_': case '+': case '`': case '\'': case '~':
      return true;
    default:
      return false;
  }
}

inline bool isWs(QChar c) { return c == u' ' || c == u'\t'; }

inline QStringView trimmed(QStringView s) { return s.trimmed(); }

// Runs of blanks and tabs become one blank: linear white space compares as one SP (§7.3.1, §25.1).
inline QString collapseLws(QStringView s) {
  QString out;
  out.reserve(s.size());
  bool blank = false;
  for (QChar c : s) {
    if (isWs(c)) {
      blank = true;
      continue;
    }
    // The pending blank is written only when another character follows, and not at the start, so
    // blanks at both ends vanish: "  a \t b " becomes "a b".
    if (blank && !out.isEmpty()) out.append(u' ');
    blank = false;
    out.append(c);
  }
  return out;
}


using BV = QByteArrayView;

inline bool isWsByte(char c) { return c == ' ' || c == '\t'; }
// Wider than isWsByte(): CR, LF, VT and FF count too, so trim() also strips line ends.
inline bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Trimmed of white space; a slice of a non-null view stays non-null (an empty value is not an absent one).
inline BV trim(BV s) {
  // For a value of blanks only, b runs up to e and the second loop does nothing, which leaves an
  // empty slice at the end of s.
  qsizetype b = 0, e = s.size();
  while (b < e && isSpaceByte(s[b])) ++b;
  while (e > b && isSpaceByte(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

// Filled at compile time with the same set as isTokenChar(); a change to one has to be made in the
// other, or text and bytes would disagree on what a token is. Entries from 0x80 up stay false.
constexpr std::array<bool, 256> kTokenBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[std::size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '!' || c == '%' || c == '*' || c == '_' || c == '+' || c == '`' ||
                        c == '\'' || c == '~';
  return t;
}();

// The parameter is unsigned because a plain char may be negative and would then index outside the
// table.
inline bool isTokenByte(unsigned char c) { return kTokenBytes[c]; }

inline bool isTokenBytes(BV s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!isTokenByte(static_cast<unsigned char>(c))) return false;
  return true;
}

// Only ASCII letters change; bytes of a UTF-8 sequence pass through untouched, so names compare
// the same under every locale.
inline char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

inline bool sameIgnoringCase(BV a, BV b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

// The common words of SIP headers as shared constants: reading them allocates nothing.
inline QString intern(BV s) {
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
  // The limits are the lengths of the shortest and longest words above, "lr" with 2 and
  // "SUBSCRIBE" with 9. A longer or shorter word added to the list is not found until they are
  // widened.
  if (s.size() >= 2 && s.size() <= 9) {
    for (const QString& w : words) {
      // Length and first character rule out nearly all words before the full comparison. The cast
      // keeps a byte above 0x7F from being sign-extended.
      if (w.size() != s.size() || w.front().unicode() != char16_t(static_cast<unsigned char>(s[0]))) continue;
      // The comparison minds case, which is why "WS" and "ws" are separate entries. The copy
      // returned shares the constant's data.
      if (QLatin1StringView(s.data(), s.size()) == w) return w;
    }
  }
  return QString::fromUtf8(s);
}

// The word in one case, interned; short words are cased on the stack.
inline QString internCased(BV s, bool upper) {
  // A word that does not fit the 16-byte buffer is cased through a temporary QByteArray instead.
  if (s.size() > 16) return intern(upper ? s.toByteArray().toUpper() : s.toByteArray().toLower());
  char buf[16];
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    buf[i] = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : lowerByte(c);
  }
  // The view points into the local buffer, which is fine because intern() returns a QString that
  // never refers to it.
  return intern(BV(buf, s.size()));
}

// A parameter value as text: null for a flag, empty for "a=".
inline QString valueText(BV value) { return value.isNull() ? QString() : value.isEmpty() ? QStringLiteral("") : intern(value); }

inline int hexValue(char16_t u) {
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
inline int hexValue(char c) { return c < 0 ? -1 : hexValue(char16_t(c)); }

// Throws unless every %-escape of a URI part is complete and hexadecimal.
inline void checkEscapes(BV s) {
  // The search resumes behind the two digits, so "%2541" is read as one escape, "%25", followed by
  // plain "41".
  for (qsizetype i = s.indexOf('%'); i >= 0; i = s.indexOf('%', i + 3)) {
    // Both digits must lie inside s: "%4" has size 2 and fails, since 0 + 2 >= 2, while "%41"
    // passes.
    if (i + 2 >= s.size()) throw ParseError("truncated %-escape");
    if (hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0) throw ParseError("bad %-escape");
  }
}

inline QString unescape(BV s) {
  if (!s.contains('%')) return QString::fromUtf8(s);
  // Must come before the loop, which reads the two bytes after each '%' without looking at the
  // size and uses the hexValue() results without testing for -1.
  checkEscapes(s);
  // The result is gathered as bytes and decoded at the end, because one character may be spread
  // over several escapes: "%C3%A9" is a single "é".
  QByteArray out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // For "%41" this is 4 * 16 + 1 = 65, the letter "A".
      out.append(char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else {
      out.append(s[i]);
    }
  }
  return QString::fromUtf8(out);
}

inline QString unescape(QStringView s) {
  if (!s.contains(u'%')) return s.toString();
  // The temporary UTF-8 array lives until the end of this statement, long enough for the call that
  // reads the view.
  return unescape(BV(s.toUtf8()));
}

// Escapes every byte outside unreserved and `extra`.
inline QString escape(const QString& s, QLatin1StringView extra) {
  static const char* hex = "0123456789ABCDEF";
  // Escaping works on UTF-8 bytes, so "é" is written as "%C3%A9". A '%' in the text becomes "%25"
  // unless `extra` lists it, which lets unescape() give the same text back.
  const QByteArray utf8 = s.toUtf8();
  QString out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
                            c == '(' || c == ')';
    // The test against 0x80 comes first so that a byte of a multi-byte character is not looked up
    // in `extra` as if it were a Latin-1 letter.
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

inline int parsePort(BV s) {
  // Five digits at most keep the sum at 99999 or below, so the int cannot overflow. Leading zeros
  // count: "05060" gives 5060, but "005060" is refused.
  if (s.isEmpty() || s.size() > 5) throw ParseError("bad port");
  int port = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw ParseError("bad port");
    port = port * 10 + (c - '0');
  }
  // Port 0 is refused here, which leaves 0 free to mean that no port was given.
  if (port < 1 || port > 65535) throw ParseError("port out of range");
  return port;
}

inline bool isHostByte(char u) {
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
         u == '_';
}

// host[:port]; IPv6 references in brackets.
inline void parseHostPort(BV s, BV& host, int& port) {
  // Reset first, so a host without a port yields 0 whatever the caller's variable held.
  port = 0;
  if (s.isEmpty()) throw ParseError("missing host");
  qsizetype end;
  if (s[0] == '[') {
    end = s.indexOf(']');
    if (end < 0) throw ParseError("unterminated IPv6 reference");
    // For "[::1]" end is 4, so the slice of 3 bytes from index 1 is "::1". This looks at the
    // characters only, not at how the groups are arranged.
    for (char c : s.sliced(1, end - 1))
      if (!(hexValue(c) >= 0 || c == ':' || c == '.')) throw ParseError("bad IPv6 reference");
    // Steps over the bracket, so that the host slice keeps both brackets and a port can follow.
    ++end;
  } else {
    end = 0;
    while (end < s.size() && s[end] != ':') {
      if (!isHostByte(s[end])) throw ParseError("bad character in host");
      ++end;
    }
  }
  // For "example.com:5060" end is 11: the host is the first 11 bytes and the port text starts at
  // 12. A colon with nothing after it fails in parsePort().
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
    // The search runs on s rather than on `rest`, so the index counts from the start of s as it
    // does in the loop below. `ch` is narrowed to a byte and so has to be ASCII.
    if (!rest.contains('"') && (!angles || !rest.contains('<'))) return s.indexOf(char(ch), from);
  }
  bool quoted = false;
  int depth = 0;
  for (qsizetype i = from; i < s.size(); ++i) {
    const auto c = s[i];
    if (quoted) {
      // Inside quotes a backslash hides the next character, so \" does not end the string. Outside
      // quotes a backslash has no special meaning.
      if (c == u'\\') ++i;
      else if (c == u'"') quoted = false;
      continue;
    }
    // A quote is seen at any bracket depth, but brackets inside quotes are ignored. With angles
    // set, the comma found in "a,b" <sip:c,d@h>, e is the one at index 17, after the bracket
    // closes.
    if (c == u'"') quoted = true;
    else if (angles && c == u'<') ++depth;
    else if (angles && c == u'>') --depth;
    else if (c == ch && depth == 0) return i;
  }
  return -1;
}

// Throws unless q is one whole quoted-string (escapes complete, nothing after the closing quote).
inline void checkQuoted(BV q) {
  // Applies the same rules as unquoteString() without building the text, so the two have to change
  // together. The size test also guards front(), which needs a non-empty view.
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
  // No parameters at all is valid input, and f is then not called.
  if (text.isEmpty()) return;
  if (text[0] != ';') throw ParseError("expected ';' before a parameter");
  qsizetype pos = 1;
  // Looked up once for the whole text, so that the common case without quotes takes the plain
  // search each time.
  const bool quotes = text.contains('"');
  // With `<=` a trailing semicolon is noticed: for ";a=1;" pos becomes 5, the size of the text,
  // and the empty item found there throws. After a proper last parameter pos is size + 1 and the
  // loop ends.
  while (pos <= text.size()) {
    qsizetype semi = quotes ? findOutside(text, u';', pos) : text.indexOf(';', pos);
    if (semi < 0) semi = text.size();
    const BV item = trim(text.sliced(pos, semi - pos));
    if (item.isEmpty()) throw ParseError("empty parameter");
    // Only the first '=' separates, so "a=b=c" has the name "a" and the value "b=c".
    const qsizetype eq = item.indexOf('=');
    // value starts as a null view and stays so for a flag. For "a=" it becomes an empty slice that
    // is not null, the difference valueText() relies on.
    BV name = item, value;
    if (eq >= 0) {
      name = trim(item.first(eq));
      value = trim(item.sliced(eq + 1));
    }
    // Stopping here leaves the remaining parameters unchecked. A caller that wants the whole text
    // validated has to answer true to the end.
    if (!f(name, value)) return;
    pos = semi + 1;
  }
}

// The values of a comma list outside quotes and angle brackets, trimmed, empty ones skipped.
template <typename F>
bool walkList(BV value, F&& f) {
  if (!value.contains(',')) {
    const BV part = trim(value);
    // An empty value counts as a completed walk; otherwise the answer of f is the result, as in
    // the loop below, where false means that f stopped early.
    return part.isEmpty() || f(part);
  }
  qsizetype start = 0;
  // The byte counterpart of splitHeaderList(), with the same handling of a trailing comma: the
  // last part is empty and is skipped.
  while (start <= value.size()) {
    qsizetype comma = findOutside(value, u',', start, true);
    if (comma < 0) comma = value.size();
    const BV part = trim(value.sliced(start, comma - start));
    if (!part.isEmpty() && !f(part)) return false;
    start = comma + 1;
  }
  return true;
}

// Maps a lower-case compact letter to the full name. The letters also stand in kKnown, so a new
// one belongs in both places; otherwise knownIndex() and normalizeHeaderName() would treat it
// differently.
inline const QHash<QString, QString>& compactForms() {
  static const QHash<QString, QString> map = {
      {"i", "Call-Id"},        {"m", "Contact"},        {"e", "Content-Encoding"}, {"l", "Content-Length"},
      {"c", "Content-Type"},   {"f", "From"},           {"s", "Subject"},          {"k", "Supported"},
      {"t", "To"},             {"v", "Via"},            {"r", "Refer-To"},         {"b", "Referred-By"},
      {"o", "Event"},          {"u", "Allow-Events"},   {"x", "Session-Expires"},  {"a", "Accept-Contact"},
      {"j", "Reject-Contact"}, {"d", "Request-Disposition"}, {"y", "Identity"},    {"n", "Identity-Info"}};
  return map;
}

// `compact` is a lower-case letter, or 0 for a name without a short form.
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
// Follows the table by itself, and also sizes the array of lengths in knownIndex().
constexpr int kKnownCount = int(std::size(kKnown));

inline const QString& knownName(int index) {
  // Built on the first call and not changed afterwards, so the references handed out stay valid.
  // The index must come from a successful knownIndex(); -1 is not accepted.
  static const auto names = [] {
    std::vector<QString> out;
    for (const KnownName& k : kKnown) out.push_back(QString::fromLatin1(k.normalized));
    return out;
  }();
  return names[std::size_t(index)];
}

inline bool equalsIgnoringCase(const char* a, qsizetype n, const char* b) {
  for (qsizetype i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    // Stopping at the terminator of b keeps the loop from reading past a name shorter than n.
    if (x != y || y == 0) return false;
  }
  // Without this test a mere prefix would match, such as "Allow" against "Allow-Events".
  return b[n] == 0;
}

// Index of a header name in kKnown (compact forms included), or -1.
inline int knownIndex(const char* name, qsizetype n) {
  if (n == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    for (int i = 0; i < kKnownCount; ++i)
      if (kKnown[i].compact == c) return i;
    return -1;
  }
  // The lengths are measured once, since this lookup would otherwise call strlen for each table
  // entry on each header name.
  static const auto lengths = [] {
    std::array<qsizetype, kKnownCount> out{};
    for (int i = 0; i < kKnownCount; ++i) out[std::size_t(i)] = qsizetype(std::strlen(kKnown[i].normalized));
    return out;
  }();
  // Setting bit 0x20 folds the case of an ASCII letter, 'V' (0x56) to 'v' (0x76). It is only a
  // quick filter; equalsIgnoringCase() decides.
  const char first = char(name[0] | 0x20);
  for (int i = 0; i < kKnownCount; ++i)
    if (lengths[std::size_t(i)] == n && char(kKnown[i].normalized[0] | 0x20) == first &&
        equalsIgnoringCase(name, n, kKnown[i].normalized))
      return i;
  return -1;
}

inline int knownIndex(QStringView name) {
  char buf[32];
  // The longest names in kKnown have 19 characters, so a name too long for the buffer cannot be
  // one of them. A longer table entry would have to stay below 32.
  if (name.size() >= qsizetype(sizeof buf)) return -1;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    // Must come before the narrowing to char, which would otherwise turn U+0156 into 0x56 and let
    // it pass for a "V".
    if (c >= 0x80) return -1;
    buf[i] = char(c);
  }
  return knownIndex(buf, name.size());
}

}  // namespace sip::detail
