// The byte views of received values (parameters, URIs, name-addresses, Via, CSeq) and their typed copies.
#include "sip/message.h"

#include "sip/message_grammar.h"

namespace sip {

using namespace detail;

// ---------------------------------------------------------------- byte views

ParamsView ParamsView::parse(QByteArrayView text) {
  // This walk only checks: nothing is collected, and the callback throws at the first bad name or
  // control byte. A tab is let through.
  walkParams(text, [](BV name, BV value) {
    if (!value.isEmpty() && value[0] == '"') checkQuoted(value);  // kept with its quotes
    if (!isTokenBytes(name)) throw ParseError("bad parameter name");
    for (char c : value)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') throw ParseError("control character in a parameter");
    return true;
  });
  ParamsView view;
  // Only the trimmed text is kept, not a list. The view owns no bytes, so the received buffer must
  // outlive it, and each lookup walks the text again.
  view._text = trim(text);
  return view;
}

// Returning false from the callback stops the walk, so the first match wins. An absent name leaves
// the result a null view.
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
  // The comma expression counts the parameter and then yields true, which keeps the walk going.
  walkParams(_text, [&](BV, BV) { return ++count, true; });
  params._items.reserve(count);  // one allocation for the list
  walkParams(_text, [&](BV name, BV value) {
    params._items.append({intern(name), valueText(value)});
    return true;
  });
  return params;
}

// Cuts the URI from the outside in: scheme, then headers behind '?', then userinfo before '@',
// then parameters behind ';', and host and port last. "sip:al:pw@h:5060;x=1?a=b" gives user "al",
// password "pw", host "h", port 5060, parameters ";x=1" and headers "a=b". All parts are slices of
// the input, with escapes checked but not decoded.
UriView UriView::parse(QByteArrayView text) {
  text = trim(text);
  const qsizetype colon = text.indexOf(':');
  // Covers both a missing colon (-1) and an empty scheme (0).
  if (colon <= 0) throw ParseError("URI without a scheme");
  UriView uri;
  uri.scheme = text.first(colon);
  for (char c : uri.scheme)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
          c == '.'))
      throw ParseError("bad URI scheme");
  const BV rest = text.sliced(colon + 1);
  // The cast matters: with a signed char, bytes from 0x80 up would be negative and count as
  // control characters.
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == '>' || c == '"')
      throw ParseError("bad character in URI");
  // A tel URI ends here: whatever precedes the first ';' is the number, and no host is looked for.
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
  // The search stays before the '?', so an '@' inside a URI header is not taken for the end of the
  // userinfo.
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
  // Without userinfo at is -1, so the slice starts at 0 and takes the whole text.
  const BV hostAndParams = beforeHeaders.sliced(at + 1);
  // For a bracketed IPv6 host the search for ';' starts at the closing bracket. A missing bracket
  // gives -1 and hands the whole text to parseHostPort().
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
      // A header needs a name and a '=': "a=" passes, while "a", "=b" and an empty item, as left
      // by a trailing '?' or '&', are refused. toUri() relies on this when it splits the same text
      // again.
      if (eq <= 0) throw ParseError("bad URI header");
      checkEscapes(item.first(eq));
      checkEscapes(item.sliced(eq + 1));
      if (amp < 0) break;
      start = amp + 1;
    }
  }
  return uri;
}

// Makes the owning copy, and here the escapes that parse() checked are decoded. User and password
// stay null when the view had none.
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
      // The '=' is not tested here because parse() has refused items without one; a view filled in
      // another way must keep to that.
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
  // The star stands alone: uri and params stay empty, and toNameAddr() returns before it would
  // convert them.
  if (text == BV("*")) {
    na.star = true;
    return na;
  }
  qsizetype lt;
  // A leading quote makes the <URI> form compulsory; text without quotes and without '<' is read
  // as a bare address further down.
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
        // Each word must be a token: Alice Smith passes as two words, while Alice, Smith fails on
        // the comma and would need quotes.
        if (i > word && !isTokenBytes(na.displayName.sliced(word, i - word))) throw ParseError("bad display name");
      }
    }
  }
  if (lt >= 0) {
    const qsizetype gt = text.indexOf('>', lt);
    if (gt < 0) throw ParseError("unterminated <URI>");
    // What stands between the brackets belongs to the URI, its own parameters included; what
    // follows '>' belongs to the header.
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
    // The quotes come off first, then runs of blanks are collapsed, so the quoted and the bare
    // spelling of a name give the same text.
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
    // The short way counts only if a transport was read and a blank follows it. Otherwise
    // transport stays empty and the long way starts again from the first byte.
    if (t > 8 && t < text.size() && isWsByte(text[t])) {
      via.transport = text.sliced(8, t - 8);
      i = t;
    }
  }
  if (via.transport.isEmpty()) {
    // sent-protocol: three parts apart by slashes, blanks allowed around each slash
    qsizetype partStart[3] = {0, -1, -1}, partEnd[3] = {-1, -1, -1};
    // In "SIP / 2.0 / WS host" the slashes at 4 and 10 give the parts 0-3, 6-9 and 12-14, end
    // excluded. The blank at 14 has no slash behind it and ends the protocol.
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
        // A blank in front of a slash closes the part but not the protocol, so the scan jumps to
        // the slash. After two slashes a blank always ends it.
        if (j < text.size() && text[j] == '/' && slashes < 2) {
          if (partEnd[slashes] < 0) partEnd[slashes] = i;
          i = j;
          continue;
        }
        break;
      }
      ++i;
    }
    // Exactly two slashes also guarantee that the start and end of the first two parts are set
    // before they are sliced.
    if (slashes != 2) throw ParseError("bad Via protocol");
    partEnd[2] = i;
    auto part = [&](int k) { return text.sliced(partStart[k], partEnd[k] - partStart[k]); };
    if (!sameIgnoringCase(part(0), "SIP") || part(1) != BV("2.0") || !isTokenBytes(part(2)))
      throw ParseError("bad Via protocol");
    via.transport = part(2);
  }
  // Both ways leave i just behind the transport.
  const BV rest = trim(text.sliced(i));
  const qsizetype semi = rest.indexOf(';');
  // sent-by = host [ COLON port ], and COLON allows blanks on both sides (§25.1).
  const BV sentBy = trim(semi < 0 ? rest : rest.first(semi));
  // The port's colon is searched from the closing bracket on, since an IPv6 address has colons of
  // its own. A bracket that is never closed gives -1, and parseHostPort() gets the whole text.
  qsizetype colon = sentBy.startsWith('[') ? sentBy.indexOf(']') : 0;
  colon = colon < 0 ? -1 : sentBy.indexOf(':', colon);
  if (colon > 0) {
    // Host and port are trimmed and parsed apart, so "host : 5060" is read like "host:5060".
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
  // The text is trimmed, so reaching its end without a blank means that there is a number but no
  // method.
  if (sp <= 0 || sp == text.size()) throw ParseError("bad CSeq");
  quint64 n = 0;
  for (char c : text.first(sp)) {
    if (c < '0' || c > '9') throw ParseError("bad CSeq number");
    n = n * 10 + quint64(c - '0');
    // Testing after each digit keeps n far from overflowing, however long the digit run is:
    // 2147483647 passes, 2147483648 throws.
    if (n > 0x7fffffffULL) throw ParseError("bad CSeq number");
  }
  CSeqView c;
  c.number = quint32(n);
  // Further blanks between number and method go with the trim.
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

}  // namespace sip
