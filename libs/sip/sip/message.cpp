// The message: its header slots over the received bytes, the header and typed readers, the parser, the log text.
#include "sip/message.h"

#include <optional>
#include <utility>

#include "sip/message_grammar.h"

namespace sip {

namespace {

constexpr int kMaxMessageSize = 256 * 1024;  // far above any signalling message; stops memory abuse

}  // namespace

using namespace detail;

// ---------------------------------------------------------------- Message

struct Message::Typed {
  // A null string means not made yet; that works because parse() refuses an empty Call-ID.
  QString callId;
  std::optional<NameAddr> from, to;
  std::optional<Via> topVia;
  std::optional<QList<Via>> vias;
};

// The cache is made on first use and dropped by edited(), so it holds only values read from the
// received bytes.
Message::Typed& Message::typed() const {
  if (!_typed) _typed = std::make_shared<Typed>();
  return *_typed;
}

QString Message::slotName(const Slot& slot) const {
  if (slot.known >= 0) return knownName(slot.known);
  return normalizeHeaderName(QString::fromLatin1(_raw.constData() + slot.nameOff, slot.nameLen));
}

// Offsets of a folded slot count into _unfolded, those of the others into _raw, so an offset means
// nothing without the flag. parse() may call this only after it has joined the folded values.
QByteArrayView Message::slotBytes(const Slot& slot) const {
  return {(slot.folded ? _unfolded.constData() : _raw.constData()) + slot.valueOff, slot.valueLen};
}

QString Message::slotValue(const Slot& slot) const { return QString::fromUtf8(slotBytes(slot)); }

// Turns the slots into name and value strings, which the readers use from then on. The slots stay,
// so byte views of an unedited message keep working.
void Message::materialize() const {
  if (!_lazy) return;
  _headers.clear();
  _headers.reserve(_slots.size());
  for (const Slot& slot : _slots) _headers.append({slotName(slot), slotValue(slot)});
  _lazy = false;
}

// materialize() has to run first, as it reads the slots cleared next. Afterwards the view getters
// throw and the typed getters parse the header strings. _raw is kept, because a body not yet
// fetched is still cut from it.
void Message::edited() {
  materialize();
  _slots.clear();
  _hasWire = false;
  _typed.reset();
}

template <typename F>
void Message::forEachSlot(QStringView name, F&& f) const {
  // A known name is matched by its index alone. Another name is compared by length first, then by
  // its bytes without regard to case, and only against slots that have no index either.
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
  // _lazy tells which form is current. In both branches the callback returns false to stop the
  // walk.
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

// A received header with an empty value counts as present: its string is empty but not null.
// Testing isEmpty() here would lose that difference.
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
    // Spares the split for the common single value. A line with blanks at its ends or a separating
    // comma, such as "a, b", goes through splitHeaderList().
    if (!line.isEmpty() && !isWs(line.front()) && !isWs(line.back()) && findOutside(QStringView(line), u',', 0, true) < 0)
      out.append(line);  // one value: the text itself, shared
    else out += splitHeaderList(line);
    return true;
  });
  return out;
}

const QByteArray& Message::body() const {
  // The body is copied out of _raw on the first call only. For a zero length parse() leaves
  // _bodyLazy false.
  if (_bodyLazy) {
    _body = _raw.mid(_bodyOff, _bodyLen);
    _bodyLazy = false;
  }
  return _body;
}

const Uri& Message::requestUri() const {
  if (_uriLazy) {
    // parse() has already run the same check on these bytes, so a malformed URI is reported there
    // and not at this late point.
    _uri = UriView::parse(_uriBytes).toUri();
    _uriLazy = false;
  }
  return _uri;
}

QString Message::requestUriText() const {
  // While the received bytes are set, the text keeps the sender's spelling instead of being
  // rebuilt from the parsed URI.
  return _uriBytes.isNull() ? _uri.toString() : QString::fromUtf8(_uriBytes);
}

void Message::requireWire() const {
  // A logic_error and not a ParseError: the caller asked at the wrong time, the message is not at
  // fault.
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

// Parses all Via values again at each call; vias() is the one that keeps its converted list.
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
  // Without the wire, parse()'s checks no longer vouch for the header: it may have been removed or
  // emptied, so it is read and checked at each call. The other typed getters follow the same
  // pattern.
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
      // parse() looks at the first Via only, so the later ones are read here for the first time.
      // The list is built aside and stored when complete; an exception on the way leaves t.vias
      // unset.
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

// The wire branch of these three takes the one parameter straight from the view, without building
// the whole Via or NameAddr.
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

namespace {

// A decimal number of at most 9 digits from bytes; -1 when it is not one.
qint64 parseDecimal(const char* p, qsizetype n) {
  // Nine digits reach at most 999999999, so neither the sum here nor a later cast to int can
  // overflow.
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
  // The limit also keeps every position within the qint32 offsets of the slots.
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
      // CR, LF and NUL all lie at or below '\r', so ordinary characters cost one comparison. A tab
      // also gets past this line, but matches none of the tests below and is accepted. The
      // unsigned cast keeps UTF-8 bytes above 127 from counting as negative.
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
  // QByteArray copies share their buffer, so p and the views made from it refer to the same bytes
  // as _raw as long as nothing detaches it.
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
    // The reason may be missing together with its blank. In "SIP/2.0 200 OK" sp1 is 7 and sp2 is
    // 11, so the code is the 3 bytes from 8 and the reason starts at 12; in "SIP/2.0 200" the code
    // runs to the end.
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
    // Exactly two blanks are allowed. "INVITE sip:a SIP/2.0" has them at 6 and 12, so the URI is
    // the 5 bytes from 7. A doubled blank makes a third and is refused.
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
    // lineEnd() throws when the data runs out, so this loop ends at the empty line or with an
    // exception.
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
      // A continuation of blanks only adds nothing.
      if (v < vEnd) {
        // If the header had no value yet, the value simply begins on this line and needs no
        // joining. Otherwise the slot is stretched over the line break: a value at 100 continued
        // by text ending at 112 gets length 12, CRLF included, and is marked for joining below.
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
    // Blanks between the name and the colon are dropped, so "Subject : x" is accepted, while a
    // blank inside the name fails the token test.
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
    // Joining only shortens, as a CRLF and the blanks after it shrink to one blank, so this sum is
    // enough for all appends.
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
          // For "a", CRLF, " b" the CR is at 1: i goes to 3, past the blank to 4, one blank is
          // added, and the decrement offsets the loop's own increment so that "b" is not skipped.
          // If another CR follows directly, the blank just added is chopped and put back, so
          // several breaks in a row still give one blank.
          i += 2;
          while (i < slot.valueLen && (s[i] == ' ' || s[i] == '\t')) ++i;
          joined += ' ';
          --i;
          continue;
        }
        joined += s[i];
      }
      joined = joined.trimmed();
      // From here the offset counts into _unfolded. It is taken before the append, when the size
      // is still where this value will begin.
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
  // A missing header and an empty value both give an empty view, so one test covers them.
  m._wire.callId = callId ? m.slotBytes(*callId) : BV();
  if (m._wire.callId.isEmpty()) throw ParseError("missing Call-ID");
  const Slot* cseq = first("Cseq");
  if (!cseq) throw ParseError("missing CSeq");
  m._wire.cseq = CSeqView::parse(m.slotBytes(*cseq));
  // The methods are compared with case, and an ACK may also carry the CSeq method INVITE.
  // Responses have no method of their own to compare.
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
    // The callback returns false to stop at the first value, the topmost Via. A Via header that
    // yields no value leaves haveVia false, and the next one is tried.
    walkList(m.slotBytes(slot), [&](BV v) {
      m._wire.topVia = ViaView::parse(v);
      haveVia = true;
      return false;
    });
    if (haveVia) break;
  }
  if (!haveVia) throw ParseError("missing Via");
  // Set only once all five views are filled, since the getters use them without further checks.
  m._hasWire = true;

  const qsizetype available = size - pos;
  // Without a Content-Length the body is everything after the empty line.
  qsizetype length = available;
  const int lengthIndex = knownIndex("Content-Length", 14);
  bool seen = false;
  for (const Slot& slot : std::as_const(m._slots)) {
    if (slot.known != lengthIndex) continue;
    const BV value = m.slotBytes(slot);
    // A folded length is refused outright, even if its joined text would be a number.
    const qint64 len = slot.folded ? -1 : parseDecimal(value.data(), value.size());
    if (len < 0) throw ParseError("bad Content-Length");
    // length holds the earlier header's value once seen is true, so repeats are accepted only when
    // they agree.
    if (seen && len != length) throw ParseError("conflicting Content-Length headers");
    // A smaller length is fine: with 20 bytes left and a value of 12, the body is 12 bytes and the
    // other 8 are ignored.
    if (len > available) throw ParseError("Content-Length larger than the body");
    length = len;
    seen = true;
  }
  m._bodyOff = pos;
  m._bodyLen = length;
  m._bodyLazy = length > 0;
  return m;
}

// Works on text lines and not on a parsed Message, so it can also log bytes that parse() refuses.
// Lines may end in a bare LF here.
QString textForLog(const QByteArray& wire) {
  const QString text = QString::fromUtf8(wire);
  QString out;
  out.reserve(text.size());
  qsizetype pos = 0;
  bool hiding = false;  // inside a credentials header, folded lines included
  while (pos < text.size()) {
    qsizetype end = text.indexOf(u'\n', pos);
    // The line keeps its ending, so copied lines come out unchanged; a last line without one runs
    // to the end of the text.
    end = end < 0 ? text.size() : end + 1;
    const QStringView line = QStringView(text).mid(pos, end - pos);
    const QStringView bare = line.trimmed();
    if (bare.isEmpty()) {  // the body follows, as it is
      out += QStringView(text).mid(pos);
      break;
    }
    // A line starting with a blank continues the value already replaced by the marker, so it is
    // left out too.
    if (hiding && (line[0] == u' ' || line[0] == u'\t')) {
      pos = end;
      continue;
    }
    hiding = false;
    // A line without a colon gets a null name and is copied as it is.
    const qsizetype colon = line.indexOf(u':');
    const QString name = colon > 0 ? normalizeHeaderName(line.left(colon).trimmed()) : QString();
    if (name == QLatin1String("Authorization") || name == QLatin1String("Proxy-Authorization")) {
      hiding = true;
      out += line.left(colon + 1);
      out += QStringLiteral(" [hidden]");
      // The replaced line gets its own kind of ending back, or an LF if it had none.
      out += line.endsWith(u"\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    } else {
      out += line;
    }
    pos = end;
  }
  return out;
}

}  // namespace sip
