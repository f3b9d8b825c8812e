// The writer: new requests and responses, header and body edits, the wire form, the reason phrases.
#include "sip/message.h"

#include <QHash>

#include "sip/message_grammar.h"

namespace sip {

using namespace detail;

// Builds messages, edits their headers and body, and turns them into wire bytes. What goes into
// the header list is checked first: names must be tokens, and values pass checkHeaderValue().
// Names are stored in normalized form, so setHeader() and removeHeader() can match by plain
// equality. Header edits call edited() before they touch the list. serialize() computes
// Content-Length from the body, so callers need not keep it right themselves.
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
  // An empty reason is replaced by the standard phrase of the status.
  m._reason = reason.isEmpty() ? reasonPhrase(status) : reason;
  return m;
}

void Message::addHeader(const QString& name, const QString& value) {
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  checkHeaderValue(value);
  // Comes after the checks, so a refused name or value leaves the message as it was.
  edited();
  _headers.append({normalizeHeaderName(name), value});
}

// Puts the header above all others, which matters where order has a meaning, as with Via.
void Message::prependHeader(const QString& name, const QString& value) {
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  checkHeaderValue(value);
  edited();
  _headers.prepend({normalizeHeaderName(name), value});
}

// Leaves exactly one header of that name. The first one found keeps its place and takes the new
// value, later ones are removed, and if there was none the header goes to the end.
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
      // Stepping back makes up for the shift: after removing index 2, the old index 3 sits at 2
      // and is looked at next.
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
  // The first colon splits the line, so the value may hold colons itself, as a SIP URI does.
  const qsizetype colon = line.indexOf(u':');
  if (colon <= 0) throw std::invalid_argument("header line without a name");
  const QString name = line.left(colon).trimmed();
  if (!isToken(name)) throw std::invalid_argument("bad header name");
  addHeader(name, line.mid(colon + 1).trimmed());
}

void Message::setBody(const QByteArray& body, const QString& contentType) {
  _body = body;
  _bodyLazy = false;
  // A given type is set, and an empty body without a type drops the header. A non-empty body
  // without a type keeps the Content-Type that is already there.
  if (!contentType.isEmpty()) setHeader(QStringLiteral("Content-Type"), contentType);
  else if (body.isEmpty()) removeHeader(u"Content-Type");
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
    // A stored length is skipped, since the true one is written below; two of them could
    // contradict each other.
    if (h.name == QLatin1String("Content-Length")) continue;
    head += wireHeaderName(h.name);
    head += QStringLiteral(": ");
    head += h.value;
    head += QStringLiteral("\r\n");
  }
  const QByteArray& content = body();
  // The size counts bytes, not characters, as the receiver needs it to find the end of the body.
  // The empty line closes the headers.
  head += QStringLiteral("Content-Length: ") + QString::number(content.size()) + QStringLiteral("\r\n\r\n");
  QByteArray out = head.toUtf8();
  out += content;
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
  // Codes outside the table fall back by class: 199 gives "Progress", 299 "OK" and 302 "Error".
  return map.value(status, status < 200 ? QStringLiteral("Progress")
                                        : status < 300 ? QStringLiteral("OK") : QStringLiteral("Error"));
}

}  // namespace sip
