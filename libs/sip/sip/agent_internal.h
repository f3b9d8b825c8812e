#pragma once
// What the files of the agent share inside the library: its timers, small helpers and the way it tells
// its listeners. Not part of the public facade.
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

#include "sip/message.h"

namespace sip::agent_detail {

inline constexpr int kT1 = 500;              // RFC 3261 timer T1, ms
inline constexpr int kT2 = 4000;             // RFC 3261 timer T2, ms
inline constexpr int kTimerB = 64 * kT1;     // transaction timeout (B and F), ms
inline constexpr int kStopWaitMs = 1500;     // how long stop() waits for the un-REGISTER answer
inline constexpr int kReinviteAttempts = 3;  // retries of a re-INVITE answered 491
inline const QString kAllow = QStringLiteral("INVITE,ACK,CANCEL,BYE,UPDATE,MESSAGE,OPTIONS,REFER,INFO,NOTIFY");

inline QString randomToken(int length) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  out.reserve(length);
  auto* rng = QRandomGenerator::system();
  for (int i = 0; i < length; ++i) out.append(QLatin1Char(alphabet[rng->bounded(36)]));
  return out;
}

inline bool isSdp(const Message& m) {
  return !m.body().isEmpty() &&
         m.header(u"Content-Type").startsWith(QLatin1String("application/sdp"), Qt::CaseInsensitive);
}

inline QString txKey(const QString& branch, const QString& method) { return branch + u'|' + method; }

}  // namespace sip::agent_detail

// Calls every listener that is still registered when its turn comes (inside UserAgent's members).
#define VX_SIP_NOTIFY(call_expr)                                                            \
  do {                                                                                      \
    const auto listeners = _listeners;                                                      \
    for (UserAgentListener* l : listeners) {                                                \
      if (std::find(_listeners.begin(), _listeners.end(), l) == _listeners.end()) continue; \
      l->call_expr;                                                                         \
    }                                                                                       \
  } while (false)
