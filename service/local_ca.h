#pragma once
// The local certificate authority shared by every local server (HTTPS, SIP
// over WSS, ...). Its files live in one runtime folder as ca.pem and ca.key;
// whoever starts first creates them, under an exclusive flock on ca.lock, so
// two servers starting together never write different CAs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace service {

struct LeafCertificate {
  QByteArray certificatePem;
  QByteArray keyPem;
};

class LocalCa {
 public:
  // Loads the CA of `runtimeDir`, creating it when missing. Throws on failure.
  explicit LocalCa(const QString& runtimeDir);

  QString caFile() const { return _dir + QStringLiteral("/ca.pem"); }
  QString keyFile() const { return _dir + QStringLiteral("/ca.key"); }
  bool createdNow() const { return _created; }

  // A server certificate for localhost, 127.0.0.1 and `extraAddresses`
  // (IP addresses or DNS names), signed by this CA.
  LeafCertificate issue(const QStringList& extraAddresses) const;

 private:
  QString _dir;
  bool _created = false;
  QByteArray _caPem;
  QByteArray _caKeyPem;
};

}  // namespace service
