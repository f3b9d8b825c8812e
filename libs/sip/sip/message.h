#pragma once
// SIP messages (RFC 3261 §7, §19, §20, §25): a parser that rejects malformed
// input with a ParseError, never a crash, and a serializer that writes what
// it is given and a Content-Length that matches the body. Header values are
// kept raw, as received; the typed views (URIs, name-addr, Via, CSeq) parse
// them on request. Nothing from outside can put CR, LF or NUL into a header.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <stdexcept>

namespace sip {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ;name=value parameters in their order; a null value is a flag (";lr").
class Params {
 public:
  bool has(QStringView name) const;
  // The value, or a null QString when absent or a flag.
  QString get(QStringView name) const;
  void set(const QString& name, const QString& value = QString());
  void remove(QStringView name);
  bool isEmpty() const { return _items.isEmpty(); }
  const QList<QPair<QString, QString>>& items() const { return _items; }
  // ";a=1;lr" (values written as stored).
  QString toString() const;
  // Parses ";a=1;b" (the text starting after the owner); quoted values are kept with quotes.
  static Params parse(QStringView text);

 private:
  QList<QPair<QString, QString>> _items;
};

struct Uri {
  QString scheme = QStringLiteral("sip");  // lower case: sip, sips, tel
  QString user;                            // unescaped
  QString password;                        // unescaped
  QString host;                            // IPv6 kept with brackets
  int port = 0;                            // 0: none given
  Params params;
  QList<QPair<QString, QString>> headers;  // ?name=value&..., values unescaped

  bool isValid() const { return !host.isEmpty() || scheme == QLatin1String("tel"); }
  QString header(QStringView name) const;
  QString hostPort() const;
  QString toString() const;
  // The value of a URI parameter with its %-escapes resolved (null when absent or a flag).
  QString param(QStringView name) const;
  // URI equivalence (RFC 3261 §19.1.4): escapes resolved, host, scheme and parameter names without case,
  // user, ttl, method, maddr and transport must agree when either side has them, other parameters only
  // when both have them, and URI headers must agree.
  bool equivalent(const Uri& other) const;
  static Uri parse(QStringView text);  // throws ParseError
};

// name-addr or addr-spec with header parameters (From, To, Contact, Route, Refer-To ...).
struct NameAddr {
  QString displayName;  // unquoted and unescaped
  Uri uri;
  Params params;  // header parameters: tag, expires, ...
  bool star = false;  // "Contact: *"

  QString tag() const { return params.get(u"tag"); }
  QString toString() const;
  static NameAddr parse(QStringView text);  // throws ParseError
};

struct Via {
  QString transport;  // "WSS", "UDP", ... upper case
  QString host;
  int port = 0;
  Params params;

  QString branch() const { return params.get(u"branch"); }
  QString toString() const;
  static Via parse(QStringView text);  // one Via value; throws ParseError
};

struct CSeq {
  quint32 number = 0;
  QString method;
  static CSeq parse(QStringView text);
};

struct Header {
  QString name;   // normalised: "Call-Id", "X-Uniqueid"
  QString value;  // raw, unfolded, trimmed
};

// "Call-ID" -> "Call-Id", "x-g-clientid" -> "X-G-Clientid"; compact forms are expanded ("i" -> "Call-Id").
QString normalizeHeaderName(QStringView name);
// The spelling written on the wire for a normalised name ("Call-Id" -> "Call-ID", "Cseq" -> "CSeq").
QString wireHeaderName(const QString& normalized);
// True when the text is a token (RFC 3261 §25.1).
bool isToken(QStringView text);
// Rejects CR, LF and NUL (std::invalid_argument) so that nothing can split a message.
void checkHeaderValue(QStringView value);
// Splits a comma-separated header value outside quotes and angle brackets.
QStringList splitHeaderList(QStringView value);
// "text with \"quotes\"" for a display name or parameter value.
QString quoteString(QStringView text);
// The content of a quoted-string with escapes resolved (throws on an unterminated quote).
QString unquoteString(QStringView quoted);

class Message {
 public:
  bool isRequest() const { return _status == 0; }
  bool isResponse() const { return _status != 0; }

  static Message request(const QString& method, const Uri& uri);
  static Message response(int status, const QString& reason);

  const QString& method() const { return _method; }
  const Uri& requestUri() const { return _uri; }
  void setRequestUri(const Uri& uri) {
    _uri = uri;
    _uriText.clear();
  }
  // The Request-URI as written: as received for a parsed request (§8.2.2.1 keeps it), else as built.
  QString requestUriText() const { return _uriText.isEmpty() ? _uri.toString() : _uriText; }
  int status() const { return _status; }
  const QString& reason() const { return _reason; }

  // First value of the header, or a null QString.
  QString header(QStringView name) const;
  bool hasHeader(QStringView name) const;
  // Every header line of that name in order (raw values).
  QStringList headerLines(QStringView name) const;
  // Every value of a comma-list header (Via, Route, Contact, ...) across all its lines.
  QStringList headerValues(QStringView name) const;
  const QList<Header>& headers() const {
    materialize();
    return _headers;
  }

  void addHeader(const QString& name, const QString& value);    // appends; throws on CR/LF/NUL
  void setHeader(const QString& name, const QString& value);    // replaces every line of that name
  void prependHeader(const QString& name, const QString& value);
  void removeHeader(QStringView name);
  // An extra header line "Name: value" given by a caller; throws std::invalid_argument when it is not one.
  void addHeaderLine(const QString& line);

  const QByteArray& body() const;
  void setBody(const QByteArray& body, const QString& contentType = QString());

  // Typed views (throw ParseError when the header is missing or malformed).
  QString callId() const;
  CSeq cseq() const;
  NameAddr from() const;
  NameAddr to() const;
  QList<Via> vias() const;
  Via topVia() const;
  QList<NameAddr> nameAddrs(QStringView name) const;  // Contact, Route, Record-Route

  // A response made here for a timeout or a transport failure, not received.
  bool isLocal() const { return _local; }
  void setLocal(bool local) { _local = local; }

  QByteArray serialize() const;
  static Message parse(const QByteArray& data);  // throws ParseError

 private:
  QString _method;
  Uri _uri;
  QString _uriText;  // the received spelling of the Request-URI
  int _status = 0;
  QString _reason;
  // A parsed message keeps the received bytes and where each header lies in them; a header's text is
  // made only when somebody reads it, and the list of headers only when somebody edits or lists them.
  struct Slot {
    qint32 nameOff, nameLen, valueOff, valueLen;
    qint16 known;  // index of a well-known header name, -1 for any other
    bool folded;   // its value runs over continuation lines
  };
  void materialize() const;  // builds _headers from the slots
  void edited();             // after a change: forget what was read from the bytes
  QString slotValue(const Slot& slot) const;
  QString slotName(const Slot& slot) const;
  template <typename F>
  void forEachValue(QStringView name, F&& f) const;  // raw values of one header name, in order

  mutable QList<Header> _headers;
  mutable bool _lazy = false;  // _headers not built yet
  QByteArray _raw;             // shared with the caller's buffer, never copied
  QList<Slot> _slots;
  qsizetype _bodyOff = 0, _bodyLen = 0;
  mutable QByteArray _body;
  mutable bool _bodyLazy = false;
  // Views read while parsing (every message needs them) or on first request.
  struct Views;
  std::shared_ptr<Views> _views;
  bool _local = false;
};

// A message as text for the SIP log: the values of Authorization and Proxy-Authorization are hidden.
QString textForLog(const QByteArray& wire);

// The standard reason phrase of a status code ("Busy Here" for 486).
QString reasonPhrase(int status);

}  // namespace sip
