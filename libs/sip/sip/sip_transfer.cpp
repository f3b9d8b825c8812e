// Transfers: REFER sent and received with its NOTIFY subscription (RFC 3515), and Replaces (RFC 3891).
#include "sip/user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

#include "base/async.h"
#include "base/log.h"
#include "sip/agent_internal.h"
#include "sip/ws_transport.h"

namespace sip {

using namespace agent_detail;

QString ReplacesRef::toString() const {
  QString out = callId + QStringLiteral(";to-tag=") + toTag + QStringLiteral(";from-tag=") + fromTag;
  if (earlyOnly) out += QStringLiteral(";early-only");
  return out;
}

ReplacesRef ReplacesRef::parse(QStringView value) {
  value = value.trimmed();
  const qsizetype semi = value.indexOf(u';');
  ReplacesRef ref;
  ref.callId = (semi < 0 ? value : value.left(semi)).trimmed().toString();
  // callid = word [ "@" word ]: printable, no blanks, nothing that could end a header.
  if (ref.callId.isEmpty()) throw ParseError("Replaces without a Call-ID");
  for (QChar c : std::as_const(ref.callId))
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == u'"' || c == u'<' || c == u'>')
      throw ParseError("bad Call-ID in Replaces");
  const Params params = semi < 0 ? Params() : Params::parse(value.mid(semi));
  ref.toTag = params.get(u"to-tag");
  ref.fromTag = params.get(u"from-tag");
  ref.earlyOnly = params.has(u"early-only");
  if (!isToken(ref.toTag) || !isToken(ref.fromTag)) throw ParseError("Replaces needs a to-tag and a from-tag");
  return ref;
}

void Call::refer(const QString& target, const std::optional<ReplacesRef>& replaces, const QStringList& extraHeaders) {
  UserAgent* ua = agent();
  if (!isEstablished()) throw std::logic_error("the call is not established");
  ua->sendRefer(shared_from_this(), target, replaces, extraHeaders);
}

std::shared_ptr<Call> Call::followRefer(const MediaOptions& options, const QStringList& extraHeaders) {
  UserAgent* ua = agent();
  if (!_pendingRefer) throw std::logic_error("no REFER waits on this call");
  return ua->followRefer(shared_from_this(), options, extraHeaders);
}

void Call::declineRefer(int statusCode) {
  UserAgent* ua = agent();
  if (!_pendingRefer) throw std::logic_error("no REFER waits on this call");
  const quint32 id = _pendingRefer->id;
  _pendingRefer.reset();
  ua->sendReferNotify(shared_from_this(), id, statusCode >= 300 && statusCode <= 699 ? statusCode : 603, {}, true);
}

void UserAgent::onReferNotify(const std::shared_ptr<Call>& call, const Message& req) {
  if (!req.header(u"Event").trimmed().startsWith(QLatin1String("refer"), Qt::CaseInsensitive)) {
    respond(req, 489);
    return;
  }
  // message/sipfrag: its first line is the status of the transferred call.
  const QString frag = QString::fromUtf8(req.body()).section(u'\n', 0, 0).trimmed();
  if (!frag.isEmpty()) call->_referNotifications.append(frag);
  respond(req, 200);
  if (!call->_transferOpen || call->isOver()) return;
  // "active;expires=N": the subscription, and with it the wait for the outcome, ends within N seconds.
  const QString subState = req.header(u"Subscription-State").trimmed();
  const qsizetype semi = subState.indexOf(u';');
  if (semi > 0 && !subState.startsWith(QLatin1String("terminated"), Qt::CaseInsensitive)) {
    try {
      bool hasExpires = false;
      const int expires = Params::parse(QStringView(subState).mid(semi)).get(u"expires").toInt(&hasExpires);
      if (hasExpires && expires >= 0) armTransferTimeout(call, expires, false);
    } catch (const ParseError&) {
      // A malformed state changes nothing: the time-out set with the REFER stands.
    }
  }
  bool ok = false;
  const int status = frag.startsWith(QLatin1String("SIP/2.0 ")) ? frag.section(u' ', 1, 1).toInt(&ok) : 0;
  const Cause cause{ok ? status : 0, ok ? frag.section(u' ', 2) : QString(), true};
  // A proxy may pass the NOTIFY on ahead of the 202: a NOTIFY of the subscription proves the REFER
  // was accepted, and the owner hears the steps in their order.
  if (!call->_transferAccepted) {
    call->_transferAccepted = true;
    reportTransfer(call, TransferState::Accepted, {202, QStringLiteral("Accepted"), true});
  }
  if (ok && status >= 100 && status < 200) {
    reportTransfer(call, TransferState::Progress, cause);
  } else if (ok && status >= 200 && status < 300) {
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Succeeded, cause);
  } else if (ok && status >= 300 && status <= 699) {
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Failed, cause);
  }
  if (call->_transferOpen &&
      req.header(u"Subscription-State").trimmed().startsWith(QLatin1String("terminated"), Qt::CaseInsensitive)) {
    // The subscription ended without telling how the transfer went: it did not succeed.
    call->_transferOpen = false;
    reportTransfer(call, TransferState::Failed, {0, QStringLiteral("Subscription ended"), true});
  }
}

void UserAgent::armTransferTimeout(const std::shared_ptr<Call>& call, int seconds, bool restart) {
  const qint64 ms = qint64(std::clamp(seconds, 1, std::max(1, _settings.referTimeoutSeconds))) * 1000;
  if (!call->_transferTimer) {
    call->_transferTimer = std::make_unique<QTimer>();
    call->_transferTimer->setSingleShot(true);
    std::weak_ptr<Call> weak = call;
    QObject::connect(call->_transferTimer.get(), &QTimer::timeout, this, [this, weak] {
      auto c = weak.lock();
      if (!c) return;
      c->_transferTimer.release()->deleteLater();  // this very timer: not deleted while it signals
      if (!c->_transferOpen || c->isOver()) return;
      c->_transferOpen = false;
      log(QStringLiteral("transfer of ") + c->_id + QStringLiteral(": no final NOTIFY in time"));
      reportTransfer(c, TransferState::Failed, {408, QStringLiteral("Transfer Timed Out"), false});
    });
  } else if (!restart && call->_transferTimer->isActive() && call->_transferTimer->remainingTime() <= ms) {
    return;  // a NOTIFY's expiry only brings the end nearer
  }
  call->_transferTimer->start(static_cast<int>(ms));
}

void UserAgent::reportTransfer(const std::shared_ptr<Call>& call, TransferState state, const Cause& cause) {
  log(QStringLiteral("transfer of ") + call->_id + u' ' + toString(state) + u' ' + QString::number(cause.statusCode));
  VX_SIP_NOTIFY(transferStateChanged(call, state, cause));
}

void UserAgent::onRefer(const std::shared_ptr<Call>& call, const Message& req) {
  const QStringList targets = req.headerValues(u"Refer-To");
  if (targets.size() != 1) {
    respond(req, 400, QStringLiteral("One Refer-To Expected"));
    return;
  }
  IncomingRefer refer;
  try {
    const NameAddr to = NameAddr::parse(targets.first());
    if (to.uri.scheme != QLatin1String("sip") && to.uri.scheme != QLatin1String("sips"))
      throw ParseError("not a SIP URI");
    refer.target = to.uri;
    refer.target.headers.clear();
    const QString replaces = to.uri.header(u"Replaces");
    if (!replaces.isNull()) refer.replaces = ReplacesRef::parse(replaces);
  } catch (const ParseError& e) {
    log(QStringLiteral("REFER: bad Refer-To: ") + QString::fromUtf8(e.what()));
    respond(req, 400, QStringLiteral("Bad Refer-To"));
    return;
  }
  if (call->_pendingRefer) {
    respond(req, 491);  // one transfer at a time
    return;
  }
  const QStringList by = req.headerLines(u"Referred-By");
  if (!by.isEmpty()) {
    try {
      NameAddr::parse(by.first());
      refer.referredBy = by.first();
    } catch (const ParseError&) {
    }
  }
  refer.id = req.cseq().number;
  call->_pendingRefer = refer;
  respond(req, 202, QStringLiteral("Accepted"));
  openReferSubscription(call, refer.id);
  // RFC 3515 §2.4.4: a NOTIFY goes at once, before anything is known.
  sendReferNotify(call, refer.id, 100, {}, false);
  VX_SIP_NOTIFY(referReceived(call, refer));
}

void UserAgent::openReferSubscription(const std::shared_ptr<Call>& call, quint32 id) {
  const int seconds = std::max(1, _settings.referSubscriptionSeconds);
  Call::ReferSubscription& sub = call->_referSubscriptions[id];
  sub.expires = QDeadlineTimer(qint64(seconds) * 1000);
  sub.timer = std::make_unique<QTimer>();
  sub.timer->setSingleShot(true);
  sub.timer->setTimerType(Qt::PreciseTimer);
  std::weak_ptr<Call> weak = call;
  QObject::connect(sub.timer.get(), &QTimer::timeout, this, [this, weak, id] {
    auto c = weak.lock();
    if (!c) return;
    auto it = c->_referSubscriptions.find(id);
    if (it == c->_referSubscriptions.end()) return;
    // Expired before the outcome was known: the last status goes as the final one, and a REFER still
    // waiting on the owner can no longer be followed.
    if (c->_pendingRefer && c->_pendingRefer->id == id) c->_pendingRefer.reset();
    it->second.expires = QDeadlineTimer(0);
    it->second.timer.release()->deleteLater();  // this very timer: not deleted while it signals
    const int status = it->second.lastStatus;
    log(QStringLiteral("REFER subscription ") + QString::number(id) + QStringLiteral(" of ") + c->_id +
        QStringLiteral(" expired"));
    sendReferNotify(c, id, status, {}, true);
  });
  sub.timer->start(seconds * 1000);
}

void UserAgent::sendReferNotify(const std::shared_ptr<Call>& call, quint32 id, int status, const QString&, bool final) {
  auto sub = call->_referSubscriptions.find(id);
  if (sub == call->_referSubscriptions.end()) return;  // ended or expired: nothing more is told
  const bool expired = sub->second.expires.hasExpired();
  const qint64 left = (sub->second.expires.remainingTime() + 999) / 1000;
  sub->second.lastStatus = status;
  if (final || expired) call->_referSubscriptions.erase(sub);
  if (call->isOver() || !call->_dialog) return;
  Message n = inDialogRequest(*call->_dialog, QStringLiteral("NOTIFY"));
  n.addHeader(QStringLiteral("Event"), QStringLiteral("refer;id=") + QString::number(id));
  n.addHeader(QStringLiteral("Subscription-State"),
              expired ? QStringLiteral("terminated;reason=timeout")
              : final ? QStringLiteral("terminated;reason=noresource")
                      : QStringLiteral("active;expires=") + QString::number(std::max<qint64>(1, left)));
  n.addHeader(QStringLiteral("Contact"), localContact().toString());
  // Our own reason phrase: nothing a peer wrote is copied into the fragment.
  n.setBody((QStringLiteral("SIP/2.0 ") + QString::number(status) + u' ' + reasonPhrase(status) +
             QStringLiteral("\r\n")).toUtf8(),
            QStringLiteral("message/sipfrag;version=2.0"));
  sendRequest(n, {});
}

std::shared_ptr<Call> UserAgent::followRefer(const std::shared_ptr<Call>& call, const MediaOptions& options,
                                             const QStringList& extraHeaders) {
  const IncomingRefer refer = *call->_pendingRefer;
  call->_pendingRefer.reset();
  QStringList headers = extraHeaders;
  if (refer.replaces) headers.append(QStringLiteral("Replaces: ") + refer.replaces->toString());
  if (!refer.referredBy.isEmpty()) headers.append(QStringLiteral("Referred-By: ") + refer.referredBy);
  std::shared_ptr<Call> next;
  try {
    next = this->call(refer.target.toString(), headers, options);
  } catch (const std::exception& e) {
    log(QStringLiteral("REFER: cannot call the target: ") + QString::fromUtf8(e.what()));
  }
  if (!next) {
    sendReferNotify(call, refer.id, 503, {}, true);
    return next;
  }
  next->_referrer = call;
  next->_referrerId = refer.id;
  if (next->isOver()) notifyReferrer(next, next->_state, {487, {}, false});
  return next;
}

void UserAgent::notifyReferrer(const std::shared_ptr<Call>& call, CallState state, const Cause& cause) {
  auto referrer = call->_referrer.lock();
  if (!referrer || call->_referNotified) return;
  const quint32 id = call->_referrerId;
  switch (state) {
    case CallState::Progress:
      sendReferNotify(referrer, id, cause.statusCode >= 101 && cause.statusCode < 200 ? cause.statusCode : 180, {},
                      false);
      break;
    case CallState::Accepted:
    case CallState::Confirmed:
      call->_referNotified = true;
      sendReferNotify(referrer, id, 200, {}, true);
      break;
    case CallState::Ended:
    case CallState::Failed:
      call->_referNotified = true;
      sendReferNotify(referrer, id, cause.statusCode >= 300 && cause.statusCode <= 699 ? cause.statusCode : 487, {},
                      true);
      break;
    default:
      break;
  }
}

int UserAgent::checkReplaces(const Message& req, std::shared_ptr<Call>& replaced) {
  const QStringList values = req.headerLines(u"Replaces");
  if (values.isEmpty()) return 0;
  if (values.size() != 1) return 400;
  ReplacesRef ref;
  try {
    ref = ReplacesRef::parse(values.first());
  } catch (const ParseError&) {
    return 400;
  }
  // The to-tag names our side of the dialog and the from-tag the far end's (RFC 3891 §3).
  for (const auto& c : _calls)
    if (c->_callId == ref.callId && c->_localTag == ref.toTag && c->_remoteTag == ref.fromTag) replaced = c;
  if (!replaced || replaced->isOver()) return 481;
  const bool confirmed = replaced->isEstablished() || replaced->_answered;
  if (confirmed && ref.earlyOnly) return 486;
  // An early dialog is replaced only when our own INVITE made it; one that rings here is not ours to give
  // away, and it is left alone (RFC 3891 §3).
  if (!confirmed && replaced->_direction == CallDirection::Incoming) return 481;
  return 0;
}

void UserAgent::endReplaced(const std::shared_ptr<Call>& call) {
  auto old = call->_replaced.lock();
  if (!old || old->isOver()) return;
  if (old->_direction == CallDirection::Outgoing && !old->_confirmed) {
    // Our own early dialog: a CANCEL takes it down.
    old->_canceled = true;
    if (old->_provisional) sendCancel(old);
    else old->_cancelPending = true;
    endCall(old, CallState::Ended, {0, QStringLiteral("Replaced"), true});
    return;
  }
  stopRetransmit(old);
  sendBye(old);
  endCall(old, CallState::Ended, {0, QStringLiteral("Replaced"), true});
}

void UserAgent::sendRefer(const std::shared_ptr<Call>& call, const QString& target,
                          const std::optional<ReplacesRef>& replaces, const QStringList& extraHeaders) {
  Uri t = targetUri(target);
  // The Replaces value travels as a URI header, escaped (";" "=" "@" as %3B %3D %40, RFC 3891 §5).
  if (replaces) t.headers.append(qMakePair(QStringLiteral("Replaces"), replaces->toString()));
  Message extra;
  for (const QString& line : extraHeaders) extra.addHeaderLine(line);  // refuses a bad line before anything goes
  Message r = inDialogRequest(*call->_dialog, QStringLiteral("REFER"));
  r.addHeader(QStringLiteral("Refer-To"), u'<' + t.toString() + u'>');
  // One Referred-By: the caller's when given, else our own URI.
  const QStringList givenBy = extra.headerLines(u"Referred-By");
  if (givenBy.isEmpty()) {
    NameAddr by;
    by.uri = _settings.uri;
    r.addHeader(QStringLiteral("Referred-By"), by.toString());
  }
  r.addHeader(QStringLiteral("Contact"), localContact().toString());
  bool byWritten = false;
  for (const Header& h : extra.headers()) {
    if (h.name == QLatin1String("Referred-By")) {
      if (byWritten) continue;
      byWritten = true;
    }
    r.addHeader(h.name, h.value);
  }
  call->_transferOpen = true;
  call->_transferAccepted = false;
  armTransferTimeout(call, _settings.referTimeoutSeconds, true);
  std::weak_ptr<Call> weak = call;
  sendRequest(r, [this, weak](const Message& resp) {
    auto c = weak.lock();
    if (!c || resp.status() < 200) return;
    log(QStringLiteral("REFER of ") + c->_id + QStringLiteral(" answered ") + QString::number(resp.status()));
    if (!c->_transferOpen) return;
    const Cause cause{resp.status(), resp.reason(), !resp.isLocal()};
    if (resp.status() < 300) {
      if (c->_transferAccepted) return;  // a NOTIFY came first and told it
      c->_transferAccepted = true;
      reportTransfer(c, TransferState::Accepted, cause);
    } else {
      c->_transferOpen = false;
      reportTransfer(c, TransferState::Failed, cause);
    }
  });
}

}  // namespace sip
