#pragma once
// The mini-CRM's REST API: login, one page of the clients, one client, save,
// delete and the caller lookup. Every request but the login carries the
// user's Bearer token and project id; a save also carries the JSON-LD content
// type. These headers go with their own request only.
#include <QList>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include <optional>

#include "data_providers/bounded_api_data_provider.h"
#include "models/client.h"
#include "models/crm_call_data.h"
#include "models/mini_crm_access.h"
#include "models/user.h"

class MiniCrmAPIDataProvider : public BoundedAPIDataProvider {
 public:
  // The expiry written into a fresh access: local now plus this.
  static constexpr int kTokenLifetimeSecs = 3600;

  QCoro::Task<MiniCrmAccess> getAccess(QString userId, QString apiToken);
  QCoro::Task<ClientsData> getClientsList(qint64 page, QString search, User user);
  QCoro::Task<Client> getClientById(QString clientId, User user);
  // POST for a new client (no id), PUT otherwise.
  QCoro::Task<Client> saveClient(User user, QList<TextFieldData> fields, std::optional<QString> clientId, QString fullName);
  QCoro::Task<> removeClientContact(User user, QString clientId);
  // By the contact id when given, else the first client whose directions match the number.
  QCoro::Task<CRMCallData> getCallerDataFromMiniCRM(User user, QString number, std::optional<QString> id);

  // One Hydra page of clients; `page` is the page asked for. An unreadable
  // client is skipped; a missing "hydra:view" means a single page.
  static ClientsData readClientsPage(const nlohmann::ordered_json& data, qint64 page);

  // Whether the service refused this token with 401 (it has to be renewed).
  bool tokenRejected(const QString& token) const { return _rejected.contains(token); }
  // How many answers were 401 so far (tells a 401 from other refusals).
  qint64 rejections() const { return _rejections; }

 private:
  QCoro::Task<nlohmann::ordered_json> send(QString verb, QString path, User user, std::optional<nlohmann::ordered_json> body = std::nullopt);
  QSet<QString> _rejected;
  qint64 _rejections = 0;
};
