#pragma once
// The messenger's repository: adds the signed-in user's messenger manager id
// (lumoId) to the calls that need it and otherwise forwards to its data provider.
// It is also a mini-CRM repository (the chat screens read the client of a dialog
// from it) over the same stored user and a mini-CRM provider of its own.
#include <QList>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

#include "data_providers/messenger_api_data_provider.h"
#include "data_providers/mini_crm_api_data_provider.h"
#include "repositories/mini_crm_repository.h"

class UserDataProvider;

class MessengerAPIRepository : public MiniCrmRepository {
 public:
  MessengerAPIRepository(std::shared_ptr<UserDataProvider> users, std::shared_ptr<MessengerAPIDataProvider> provider,
                         std::shared_ptr<MiniCrmAPIDataProvider> miniCrmProvider = std::make_shared<MiniCrmAPIDataProvider>());

  QCoro::Task<MessengerDialogChat> getMessages(QString dialogId, std::optional<QString> messageId = std::nullopt);
  QCoro::Task<QList<MessengerDialog>> getOpenedDialogsByManager();
  QCoro::Task<qint64> getDialogsWithoutManager();
  QCoro::Task<QString> assignFreeDialogToManager();
  QCoro::Task<DialogTemplateResponse> getTemplates(QString projectId);
  QCoro::Task<bool> requestContactDetails(QString dialogId);
  QCoro::Task<std::optional<QString>> fillUpMessengerData(MessengerDialog dialog, QString phone, QString fio);
  QCoro::Task<bool> requestPhoneNumber(QString dialogId, QString message);
  QCoro::Task<bool> transferDialog(QString dialogId, QString message, QString projectId, QString toManagerId);
  QCoro::Task<bool> closeDialog(QString dialogId);
  QCoro::Task<QString> getMediaUploadUrl(QString dialogId);
  QCoro::Task<bool> sendMessage(QString dialogId, QString message, QString dialogSessionId);
  QCoro::Task<QList<SMSMessengerNumber>> getNumbersForSms(QString projectId);
  QCoro::Task<QString> initiateSmsDialog(QString projectId, QString from, QString to, QString text, QString transport);
  QCoro::Task<QList<SMSMessengerIntegration>> getActiveSMSIntegrations(QString projectId);

  MessengerAPIDataProvider& provider() const { return *_provider; }

 private:
  // The stored user's lumoId; throws before any request when there is none.
  QString _getLumoId() const;
  std::shared_ptr<UserDataProvider> _users;
  std::shared_ptr<MessengerAPIDataProvider> _provider;
};
