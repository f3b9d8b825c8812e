// The typed values: parameters, URIs, name-addresses and Via, their text and comparison, parsed through the byte views.
#include "sip/message.h"

#include "sip/message_grammar.h"

namespace sip {

using namespace detail;

// ---------------------------------------------------------------- Params

bool Params::has(QStringView name) const {
  for (const auto& p : _items)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A null result means the name is absent or was stored with a null value; has() tells the two
// apart. When a name occurs twice, the first one wins.
QString Params::get(QStringView name) const {
  for (const auto& p : _items)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return QString();
}

// Both texts are checked before the list is touched. A name that is already there, in whatever
// case, keeps its spelling and its place, and its value alone changes.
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
    // Null and empty differ here: a null value writes ";lr", an empty one writes ";lr=".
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

// Port 0 stands for "no port given", so it is never written.
QString Uri::hostPort() const { return port ? host + u':' + QString::number(port) : host; }

QString Uri::toString() const {
  QString out = scheme + u':';
  // A tel URI keeps its number in user; host, port and headers are not written for it.
  if (scheme == QLatin1String("tel")) {
    out += escape(user, QLatin1StringView("&=+$,;?/"));
    out += params.toString();
    return out;
  }
  if (!user.isEmpty()) {
    out += escape(user, QLatin1StringView("&=+$,;?/"));
    // The password is written only behind a user, because without one there is no userinfo part to
    // hold it.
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

// Gives the value with its escapes decoded. A value with broken escapes comes back as it was
// stored instead of throwing, so comparisons can go on.
QString Uri::param(QStringView name) const {
  const QString v = params.get(name);
  if (v.isNull()) return v;
  try {
    return unescape(v);
  } catch (const ParseError&) {
    return v;
  }
}

// User and password compare with case, the host without. The port must match exactly, so a URI
// with an explicit 5060 is not equivalent to one without a port.
bool Uri::equivalent(const Uri& o) const {
  if (scheme != o.scheme || user != o.user || password != o.password) return false;
  if (host.compare(o.host, Qt::CaseInsensitive) != 0 || port != o.port) return false;
  auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  // These five must be in both URIs or in neither: transport=ws against no transport at all is a
  // difference.
  static const char* mustAgree[] = {"user", "ttl", "method", "maddr", "transport"};
  for (const char* n : mustAgree) {
    const QString name = QString::fromLatin1(n);
    if (params.has(name) != o.params.has(name) || !same(param(name), o.param(name))) return false;
  }
  for (const auto& [name, value] : params.items()) {
    // Other parameters count only when both sides have them, so walking this side's list is
    // enough.
    if (!o.params.has(name)) continue;
    if (!same(param(name), o.param(name))) return false;
  }
  // With equal counts, looking up this side's headers in the other makes their order irrelevant.
  // Header values compare with case.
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
  // The angle brackets are written even around a plain URI: without them, parameters of the URI
  // could not be told from those of the header that follow.
  out += u'<' + uri.toString() + u'>';
  out += params.toString();
  return out;
}

// ---------------------------------------------------------------- Via

QString Via::toString() const {
  return QStringLiteral("SIP/2.0/") + transport + u' ' + (port ? host + u':' + QString::number(port) : host) +
         params.toString();
}

// The typed parsers read the text as bytes: one grammar for received and built values.
Params Params::parse(QStringView text) { return ParamsView::parse(text.toUtf8()).toParams(); }
// The view only points into the temporary UTF-8 bytes, so the typed copy has to be made within the
// same expression, before those bytes are freed.
Uri Uri::parse(QStringView text) { return UriView::parse(text.toUtf8()).toUri(); }
NameAddr NameAddr::parse(QStringView text) { return NameAddrView::parse(text.toUtf8()).toNameAddr(); }
Via Via::parse(QStringView text) { return ViaView::parse(text.toUtf8()).toVia(); }
CSeq CSeq::parse(QStringView text) { return CSeqView::parse(text.toUtf8()).toCSeq(); }

}  // namespace sip
