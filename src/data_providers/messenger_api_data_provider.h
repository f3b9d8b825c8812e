#pragma once
// The messenger service's JSON-RPC methods (endpoint "lumo") and the two
// messenger methods of the main backend. Every failure is thrown as an
// ApiException (transferDialog: a plain exception with its message).
#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

#include "data_providers/api_data_provider.h"
#include "models/messenger/messenger_dialog.h"
#include "models/user.h"

class MessengerAPIDataProvider : public APIDataProvider {
 public:
  QCoro::Task<MessengerDialogChat> getMessages(QString dialogId, std::optional<QString> messageId);
  QCoro::Task<QList<MessengerDialog>> getOpenedDialogsByManager(QString managerId);
  QCoro::Task<qint64> getDialogsWithoutManager(QString managerId);
  QCoro::Task<QString> assignFreeDialogToManager(QString managerId);
  QCoro::Task<DialogTemplateResponse> getTemplates(QString projectId, User user);
  QCoro::Task<bool> requestContactDetails(QString managerId, QString dialogId);
  QCoro::Task<std::optional<QString>> fillUpMessengerData(MessengerDialog dialog, QString phone, QString fio, User user);
  QCoro::Task<bool> requestPhoneNumber(QString managerId, QString dialogId, QString message);
  QCoro::Task<bool> transferDialog(QString dialogId, QString message, QString projectId, QString fromManagerId,
                                   QString toManagerId);
  QCoro::Task<bool> closeDialog(QString managerId, QString dialogId);
  QCoro::Task<QString> getMediaUploadUrl(QString managerId, QString dialogId);
  QCoro::Task<bool> sendMessage(QString managerId, QString dialogId, QString message, QString dialogSessionId);
  QCoro::Task<QList<SMSMessengerNumber>> getNumbersForSms(QString projectId, QString managerId);
  QCoro::Task<QString> initiateSmsDialog(QString projectId, QString managerId, QString from, QString to, QString text,
                                         QString transport);
  QCoro::Task<QList<SMSMessengerIntegration>> getActiveSMSIntegrations(QString projectId);

 private:
  // The "result" member of one call to `endpoint`; failures are mapped and thrown.
  QCoro::Task<nlohmann::ordered_json> call(QString name, QString method, QString endpoint, nlohmann::ordered_json params);
};
