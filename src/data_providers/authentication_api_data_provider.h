#pragma once
// The main backend's sign-in methods: the SIP accounts of a login, the SIP
// password of the chosen logins, and the sign-out. Credentials travel only as
// salted digests.
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

#include "data_providers/api_data_provider.h"
#include "models/account.h"
#include "models/user.h"

class AuthenticationAPIDataProvider : public APIDataProvider {
 public:
  virtual ~AuthenticationAPIDataProvider() = default;

  // The accounts of the login, sorted (see sortAccounts). Failures pass through unchanged.
  virtual QCoro::Task<QList<Account>> login(QString username, QString password, LoginType loginType);
  // The SIP password issued for the chosen SIP logins.
  virtual QCoro::Task<QString> authSips(QString username, QString password, QStringList sips, LoginType loginType,
                                        qint64 projectId, std::optional<QString> lumoId);
  virtual QCoro::Task<bool> logout(QStringList sips, qint64 projectId);

  // The password digest: SIP digest for a SIP login, the plain one for an
  // e-mail address or a social sign-in.
  static QString passwordDigest(const QString& username, const QString& password, LoginType loginType,
                                const QString& timestamp);
  // Accounts with SIP logins move in front of earlier accounts of a lower host.
  static QList<Account> sortAccounts(QList<Account> accounts);
  static Json credentialParams(const QString& username, const QString& password, LoginType loginType,
                               const QString& timestamp);
};
