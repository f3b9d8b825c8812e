#pragma once
// HTTP digest authentication for SIP (RFC 2617, RFC 7616, RFC 3261 §22):
// reads a WWW-Authenticate or Proxy-Authenticate challenge and answers the
// Authorization or Proxy-Authorization value. MD5 and SHA-256, qop "auth"
// with nc and cnonce, or the old form without qop.
#include <QString>

#include <vector>

#include "sip/message.h"

namespace sip {

struct DigestChallenge {
  QString realm;
  QString nonce;
  QString opaque;
  bool hasOpaque = false;  // opaque="" is echoed as it came, empty (RFC 7616 §3.4)
  QString algorithm = QStringLiteral("MD5");
  QStringList qop;  // offered qop values
  bool stale = false;

  // The value of the challenge header ("Digest realm=..., nonce=..."); throws ParseError.
  static DigestChallenge parse(QStringView header);
};

struct DigestCredentials {
  QString user;
  QString password;
};

class DigestAuthenticator {
 public:
  // The header value answering `challenge` for `method` on `uri`. Throws
  // ParseError for an algorithm or qop that cannot be answered.
  QString authorize(const DigestChallenge& challenge, const DigestCredentials& credentials, const QString& method,
                    const QString& uri, const QByteArray& body = {});
  // A fixed cnonce makes answers reproducible in tests.
  void setCnonceForTesting(const QString& cnonce) { _fixedCnonce = cnonce; }

 private:
  // Every nonce keeps its own count (RFC 7616 §3.4): answering a registrar's and a proxy's challenge in any
  // order never sends one nonce with a count it has sent before.
  struct NonceCount {
    QString realm;
    QString nonce;
    quint32 nc = 0;
  };
  std::vector<NonceCount> _counts;  // most recent last, a few kept
  QString _fixedCnonce;
};

}  // namespace sip
