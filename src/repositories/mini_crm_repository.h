#pragma once
// Keeps the mini-CRM token fresh inside the stored user and forwards to the
// mini-CRM provider. Every operation first makes sure the stored user holds a
// token with at least a minute left; a request the service refuses with 401
// renews the token once and is sent once more. Renewals running at the same
// time share one login.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "api/api_exception.h"
#include "base/broadcast.h"
#include "app/app_logs.h"
#include "data_providers/mini_crm_api_data_provider.h"
#include "data_providers/user_data_provider.h"

class MiniCrmRepository {
 public:
  MiniCrmRepository(std::shared_ptr<UserDataProvider> userDataProvider,
                    std::shared_ptr<MiniCrmAPIDataProvider> miniCrmAPIDataProvider);
  virtual ~MiniCrmRepository() = default;
  MiniCrmRepository(const MiniCrmRepository&) = delete;
  MiniCrmRepository& operator=(const MiniCrmRepository&) = delete;

  // The stored user with a usable token (a login first when it has none or
  // less than a whole minute is left). Fails without a stored user.
  QCoro::Task<User> refreshUser();
  QCoro::Task<User> refreshAccess();
  // Logs in and stores the new access on the user.
  QCoro::Task<MiniCrmAccess> getAccess();

  QCoro::Task<ClientsData> getClientsList(QString search);
  QCoro::Task<Client> saveClient(QList<TextFieldData> fields, std::optional<QString> clientId, QString fullName);
  QCoro::Task<Client> getClientById(QString clientId);

  MiniCrmAPIDataProvider& miniCrmProvider() const { return *_miniCrmAPIDataProvider; }

  // Every client a save stored, as the mini-CRM answered it, whichever
  // repository saved it: the screens that show the client follow at once.
  static vx::Broadcast<Client>& savedClients();

 protected:
  // Runs `call` with a fresh user; after a 401 for that user's token, once more with a renewed one.
  template <class T>
  QCoro::Task<T> withAccess(std::function<QCoro::Task<T>(User)> call);
  // The stored user with a token other than the refused one.
  QCoro::Task<User> renewAfterRejection(User refused);
  User storedUser() const;

  std::shared_ptr<UserDataProvider> _userDataProvider;
  std::shared_ptr<MiniCrmAPIDataProvider> _miniCrmAPIDataProvider;

 private:
  QCoro::Task<MiniCrmAccess> login();
};

template <class T>
QCoro::Task<T> MiniCrmRepository::withAccess(std::function<QCoro::Task<T>(User)> call) {
  User user = co_await refreshUser();
  const qint64 rejectionsBefore = _miniCrmAPIDataProvider->rejections();
  std::exception_ptr refused;
  try {
    co_return co_await call(user);
  } catch (const UnauthorizedRequest&) {
    refused = std::current_exception();
  }
  const QString token = user.miniCrmAccess ? user.miniCrmAccess->token : QString();
  // Only a 401 for this very token is worth a new login.
  if (_miniCrmAPIDataProvider->rejections() == rejectionsBefore || !_miniCrmAPIDataProvider->tokenRejected(token))
    std::rethrow_exception(refused);
  AppLogs::d("MiniCrmRepository", QStringLiteral("withAccess: the token was refused, renewing it once"));
  User renewed = co_await renewAfterRejection(user);
  co_return co_await call(renewed);
}
