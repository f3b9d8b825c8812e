#pragma once
// SIP messages (RFC 3261 §7, §19, §20, §25): a parser that rejects malformed
// input with a ParseError, never a crash, and a serializer that writes what
// it is given and a Content-Length that matches the body. Header values are
// kept raw, as received; the typed views (URIs, name-addr, Via, CSeq) parse
// them on request, and the byte views (ViaView, NameAddrView, ...) slice the
// received bytes without copying. Nothing from outside can put CR, LF or NUL
// into a header.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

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
  friend class ParamsView;
  QList<QPair<QString, QString>> _items;
};

class ParamsView;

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


// Byte views: slices of a received message's bytes, read in place without copying or allocating. They
// are valid while the message they come from (or a copy of it) lives. The grammar is checked when a view
// is made (ParseError); `to...()` makes the owning typed value from a checked view.
class ParamsView {
 public:
  ParamsView() = default;
  bool has(QByteArrayView name) const;
  // The value as written (quoted values with their quotes); a null view when absent or a flag.
  QByteArrayView get(QByteArrayView name) const;
  QByteArrayView text() const { return _text; }
  Params toParams() const;
  static ParamsView parse(QByteArrayView text);  // ";a=1;b" as received

 private:
  QByteArrayView _text;
};

struct UriView {
  QByteArrayView scheme, user, password, host;  // user and password still %-escaped
  int port = 0;
  ParamsView params;
  QByteArrayView headers;  // what follows '?', still escaped
  Uri toUri() const;
  static UriView parse(QByteArrayView text);
};

struct NameAddrView {
  QByteArrayView displayName;  // as written: a quoted string with its quotes, or the words
  UriView uri;
  ParamsView params;
  bool star = false;
  QByteArrayView tag() const { return params.get("tag"); }
  NameAddr toNameAddr() const;
  static NameAddrView parse(QByteArrayView text);
};

struct ViaView {
  QByteArrayView transport;  // as written
  QByteArrayView host;
  int port = 0;
  ParamsView params;
  QByteArrayView branch() const { return params.get("branch"); }
  Via toVia() const;
  static ViaView parse(QByteArrayView text);
};

struct CSeqView {
  quint32 number = 0;
  QByteArrayView method;
  CSeq toCSeq() const;
  static CSeqView parse(QByteArrayView text);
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
  const Uri& requestUri() const;
  void setRequestUri(const Uri& uri) {
    _uri = uri;
    _uriBytes = {};
    _uriLazy = false;
  }
  // The Request-URI as written: as received for a parsed request (§8.2.2.1 keeps it), else as built.
  QString requestUriText() const;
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
  // What transaction and dialog lookups read, as the typed views would give it (null when absent), made
  // from the byte views when there are any.
  QString topBranch() const;
  QString fromTag() const;
  QString toTag() const;

  // The same as byte views of the received bytes (see ViaView): no copies. Only a received message that
  // was not edited since has them; any other throws std::logic_error.
  bool hasByteViews() const { return _hasWire; }
  QByteArrayView callIdView() const;
  CSeqView cseqView() const;
  const NameAddrView& fromView() const;
  const NameAddrView& toView() const;
  const ViaView& topViaView() const;
  QVarLengthArray<ViaView, 4> viaViews() const;
  QVarLengthArray<NameAddrView, 4> nameAddrViews(QStringView name) const;

  // A response made here for a timeout or a transport failure, not received.
  bool isLocal() const { return _local; }
  void setLocal(bool local) { _local = local; }

  QByteArray serialize() const;
  static Message parse(const QByteArray& data);  // throws ParseError

 private:
  QString _method;
  mutable Uri _uri;
  QByteArrayView _uriBytes;  // the received spelling of the Request-URI, in _raw
  mutable bool _uriLazy = false;  // _uri not made from _uriBytes yet
  int _status = 0;
  QString _reason;
  // A parsed message keeps the received bytes and where each header lies in them; a header's text is
  // made only when somebody reads it, and the list of headers only when somebody edits or lists them.
  struct Slot {
    qint32 nameOff, nameLen, valueOff, valueLen;
    qint16 known;  // index of a well-known header name, -1 for any other
    bool folded;   // its value ran over continuation lines: the joined value lies in _unfolded
  };
  void materialize() const;  // builds _headers from the slots
  void edited();             // after a change: forget what was read from the bytes
  QString slotValue(const Slot& slot) const;
  QByteArrayView slotBytes(const Slot& slot) const;
  void requireWire() const;
  template <typename F>
  void forEachSlot(QStringView name, F&& f) const;  // the received lines of one header name, in order
  template <typename F>
  void forEachListBytes(QStringView name, F&& f) const;  // comma-list values of one header, as bytes
  QString slotName(const Slot& slot) const;
  template <typename F>
  void forEachValue(QStringView name, F&& f) const;  // raw values of one header name, in order

  mutable QList<Header> _headers;
  mutable bool _lazy = false;  // _headers not built yet
  QByteArray _raw;             // shared with the caller's buffer, never copied
  QByteArray _unfolded;        // the joined values of folded headers, made once while parsing
  QList<Slot> _slots;
  qsizetype _bodyOff = 0, _bodyLen = 0;
  mutable QByteArray _body;
  mutable bool _bodyLazy = false;
  // What every message needs, checked and sliced while parsing (valid while _raw lives and no edit).
  struct Wire {
    QByteArrayView callId;
    CSeqView cseq;
    NameAddrView from, to;
    ViaView topVia;
  };
  Wire _wire;
  bool _hasWire = false;
  // The typed values made from the byte views, on first request; shared by copies.
  struct Typed;
  mutable std::shared_ptr<Typed> _typed;
  Typed& typed() const;
  bool _local = false;
};

// A message as text for the SIP log: the values of Authorization and Proxy-Authorization are hidden.
QString textForLog(const QByteArray& wire);

// The standard reason phrase of a status code ("Busy Here" for 486).
QString reasonPhrase(int status);

}  // namespace sip
