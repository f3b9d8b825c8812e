// The agent's side of the WebSocket transport: its reports, and every message in and out.
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

bool UserAgent::sendRaw(const QByteArray& data) {
  if (!_transport || !_transport->isConnected()) return false;
  emit messageSent(data);
  return _transport->send(data);
}

void UserAgent::onTransportConnected() {
  _transportState = TransportState::Connected;
  log(QStringLiteral("transport connected"));
  VX_SIP_NOTIFY(transportStateChanged(TransportState::Connected, Cause{}));
  // A new connection needs a new registration: the old binding pointed at the old one.
  if (_started && !_stopping && _settings.registerAtStart) registerNow();
}

void UserAgent::onTransportDisconnected(const QString& reason, bool byLocal) {
  _transportState = TransportState::Disconnected;
  log(QStringLiteral("transport disconnected: ") + reason);
  // Pending requests can never be answered now (RFC 3261 §8.1.3.1: a transport error is a 503).
  std::vector<std::unique_ptr<ClientTx>> pending;
  for (auto& [key, tx] : _clientTx) pending.push_back(std::move(tx));
  _clientTx.clear();
  _refresh.stop();
  if (_registration == RegistrationState::Registered) setRegistration(RegistrationState::Unregistered, {});
  VX_SIP_NOTIFY(transportStateChanged(TransportState::Disconnected, Cause{0, reason, !byLocal}));
  for (auto& tx : pending) {
    if (!tx->onResponse || tx->accepted) continue;  // an answered INVITE has nothing left to fail
    Message r = makeResponse(tx->request, 503, QStringLiteral("Connection Error"));
    r.setLocal(true);
    tx->onResponse(r);
  }
  if (_started && !_stopping && !byLocal) _reconnect.start(_settings.recoveryIntervalMs);
}

bool UserAgent::send(const Message& message) {
  const QByteArray data = message.serialize();
  log(QStringLiteral("send:\n") + textForLog(data));
  emit messageSent(data);
  return _transport && _transport->send(data);
}

void UserAgent::onMessage(const QByteArray& data) {
  emit messageReceived(data);
  if (data.trimmed().isEmpty()) return;  // CRLF keep-alive
  log(QStringLiteral("received:\n") + textForLog(data));
  Message m;
  try {
    m = Message::parse(data);
  } catch (const ParseError& e) {
    answerMalformed(data, QString::fromUtf8(e.what()));
    return;
  }
  try {
    if (m.isRequest()) onRequest(m);
    else onResponse(m);
  } catch (const std::exception& e) {
    // Handling must never take the agent down: a request that cannot be handled gets an error answer.
    vx::log(vx::LogLevel::Error, QStringLiteral("SIPUA"), QStringLiteral("handling a message failed"),
            QString::fromUtf8(e.what()));
    if (m.isRequest() && m.method() != QLatin1String("ACK")) {
      try {
        respond(m, 500, QStringLiteral("Server Internal Error"));
      } catch (...) {
      }
    }
  }
}

void UserAgent::answerMalformed(const QByteArray& data, const QString& error) {
  log(QStringLiteral("malformed message dropped: ") + error);
  if (data.startsWith("SIP/")) return;  // a bad response is only dropped
  // Answer 400 when the headers a response needs can be read as they are.
  const QString text = QString::fromUtf8(data.left(std::min<qsizetype>(data.size(), 65536)));
  QHash<QString, QStringList> found;
  // Only whole CRLF lines count: a line with a bare CR or LF inside is not trusted for the answer.
  for (QStringView line : QStringView(text).split(u"\r\n")) {
    if (line.isEmpty()) break;
    if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0))) continue;
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0) continue;
    const QStringView name = line.left(colon).trimmed();
    if (!isToken(name)) continue;
    found[normalizeHeaderName(name)].append(line.mid(colon + 1).trimmed().toString());
  }
  for (const char* required : {"Via", "From", "To", "Call-Id", "Cseq"})
    if (found.value(QString::fromLatin1(required)).isEmpty()) return;
  if (found.value(QStringLiteral("Cseq")).first().endsWith(QLatin1String(" ACK"))) return;
  try {
    Message r = Message::response(400, QStringLiteral("Bad Request"));
    for (const QString& v : found.value(QStringLiteral("Via"))) r.addHeader(QStringLiteral("Via"), v);
    r.addHeader(QStringLiteral("From"), found.value(QStringLiteral("From")).first());
    // A response outside a dialog carries a To tag of ours when the request had none.
    QString to = found.value(QStringLiteral("To")).first();
    const qsizetype uriEnd = to.lastIndexOf(u'>');
    if (!QStringView(to).mid(uriEnd < 0 ? 0 : uriEnd).contains(QLatin1String(";tag="), Qt::CaseInsensitive))
      to += QStringLiteral(";tag=") + newTag();
    r.addHeader(QStringLiteral("To"), to);
    r.addHeader(QStringLiteral("Call-ID"), found.value(QStringLiteral("Call-Id")).first());
    r.addHeader(QStringLiteral("CSeq"), found.value(QStringLiteral("Cseq")).first());
    send(r);
  } catch (const std::exception&) {
  }
}

}  // namespace sip
