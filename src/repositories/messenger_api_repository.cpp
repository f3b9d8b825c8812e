/*
 * Turns each messenger action into one provider call and fills in who is acting. Most methods take
 * the manager id from _getLumoId(), getTemplates and fillUpMessengerData pass the whole stored
 * user, and getMessages and getActiveSMSIntegrations need neither. The user is read anew on each
 * call and checked before the provider is reached, so a missing user or id becomes an exception of
 * the awaited task and no request goes out.
 */
#include "repositories/messenger_api_repository.h"

#include <stdexcept>

#include "app/app_logs.h"
#include "data_providers/user_data_provider.h"

// The base gets a copy of users and only the member takes it by move. Bases are initialised before
// members, so moving it into the base instead would leave _users null.
MessengerAPIRepository::MessengerAPIRepository(std::shared_ptr<UserDataProvider> users,
                                               std::shared_ptr<MessengerAPIDataProvider> provider,
                                               std::shared_ptr<MiniCrmAPIDataProvider> miniCrmProvider)
    : MiniCrmRepository(users, std::move(miniCrmProvider)), _users(std::move(users)), _provider(std::move(provider)) {}

QString MessengerAPIRepository::_getLumoId() const {
  AppLogs::d(this, QStringLiteral("_getLumoId"));
  const std::optional<User> user = _users->getUser();
  if (!user) throw std::runtime_error("User not found");
  // An empty id counts as missing. MediaRepository answers the same case with nullopt and a
  // warning; here it is an exception, so callers must be ready to catch it.
  if (!user->lumoId || user->lumoId->isEmpty()) throw std::runtime_error("The user has no messenger manager id");
  return *user->lumoId;
}

QCoro::Task<MessengerDialogChat> MessengerAPIRepository::getMessages(QString dialogId, std::optional<QString> messageId) {
  AppLogs::d(this, QStringLiteral("getMessages: dialogId:") + dialogId);
  // An absent messageId is handed on as nullopt, not replaced by a default here.
  MessengerDialogChat page = co_await _provider->getMessages(dialogId, messageId);
  co_return page;
}

QCoro::Task<QList<MessengerDialog>> MessengerAPIRepository::getOpenedDialogsByManager() {
  AppLogs::d(this, QStringLiteral("getOpenedDialogsByManager"));
  const QString managerId = _getLumoId();
  QList<MessengerDialog> dialogs = co_await _provider->getOpenedDialogsByManager(managerId);
  co_return dialogs;
}

QCoro::Task<qint64> MessengerAPIRepository::getDialogsWithoutManager() {
  AppLogs::d(this, QStringLiteral("getDialogsWithoutManager"));
  const QString managerId = _getLumoId();
  qint64 n = co_await _provider->getDialogsWithoutManager(managerId);
  co_return n;
}

// The manager id is the only input, so the caller has no say in which dialog is assigned and
// learns it from the returned string.
QCoro::Task<QString> MessengerAPIRepository::assignFreeDialogToManager() {
  AppLogs::d(this, QStringLiteral("assignFreeDialogToManager"));
  const QString managerId = _getLumoId();
  QString id = co_await _provider->assignFreeDialogToManager(managerId);
  co_return id;
}

QCoro::Task<DialogTemplateResponse> MessengerAPIRepository::getTemplates(QString projectId) {
  AppLogs::d(this, QStringLiteral("getTemplates: projectId:") + projectId);
  const std::optional<User> user = _users->getUser();
  // Only a stored user is required at this point; an account without a lumoId passes this check.
  if (!user) throw std::runtime_error("User not found");
  DialogTemplateResponse r = co_await _provider->getTemplates(projectId, *user);
  co_return r;
}

QCoro::Task<bool> MessengerAPIRepository::requestContactDetails(QString dialogId) {
  AppLogs::d(this, QStringLiteral("requestContactDetails: dialogId:") + dialogId);
  const QString managerId = _getLumoId();
  // The manager id comes before the dialog id. All these ids are plain QString, so the compiler
  // does not notice a swap, and the order differs between provider methods.
  bool ok = co_await _provider->requestContactDetails(managerId, dialogId);
  co_return ok;
}

QCoro::Task<std::optional<QString>> MessengerAPIRepository::fillUpMessengerData(MessengerDialog dialog, QString phone,
                                                                                 QString fio) {
  AppLogs::d(this, QStringLiteral("fillUpMessengerData: dialogId:") + dialog.id);
  const std::optional<User> user = _users->getUser();
  if (!user) throw std::runtime_error("");
  // The optional answer is passed on unchanged, so callers must handle nullopt as well as an
  // exception.
  std::optional<QString> r = co_await _provider->fillUpMessengerData(dialog, phone, fio, *user);
  co_return r;
}

QCoro::Task<bool> MessengerAPIRepository::requestPhoneNumber(QString dialogId, QString message) {
  AppLogs::d(this, QStringLiteral("requestPhoneNumber: dialogId:") + dialogId);
  const QString managerId = _getLumoId();
  bool ok = co_await _provider->requestPhoneNumber(managerId, dialogId, message);
  co_return ok;
}

QCoro::Task<bool> MessengerAPIRepository::transferDialog(QString dialogId, QString message, QString projectId,
                                                         QString toManagerId) {
  AppLogs::d(this, QStringLiteral("transferDialog: dialogId:") + dialogId + QStringLiteral(" toManagerId:") + toManagerId +
                       QStringLiteral(" projectId:") + projectId);
  const QString managerId = _getLumoId();
  // All five arguments are QString. The current manager comes before the receiving one; exchanging
  // them would still compile and would reverse the direction of the transfer.
  bool ok = co_await _provider->transferDialog(dialogId, message, projectId, managerId, toManagerId);
  co_return ok;
}

// Two outcomes mean the dialog may not be closed: false is the provider's own answer, while an
// exception reports a missing user or id, or a request that threw.
QCoro::Task<bool> MessengerAPIRepository::closeDialog(QString dialogId) {
  AppLogs::d(this, QStringLiteral("closeDialog: dialogId:") + dialogId);
  const QString managerId = _getLumoId();
  bool ok = co_await _provider->closeDialog(managerId, dialogId);
  co_return ok;
}

QCoro::Task<QString> MessengerAPIRepository::getMediaUploadUrl(QString dialogId) {
  AppLogs::d(this, QStringLiteral("getMediaUploadUrl: dialogId:") + dialogId);
  const QString managerId = _getLumoId();
  // Nothing is kept here, so each call asks the provider for a URL again.
  QString url = co_await _provider->getMediaUploadUrl(managerId, dialogId);
  co_return url;
}

QCoro::Task<bool> MessengerAPIRepository::sendMessage(QString dialogId, QString message, QString dialogSessionId) {
  // The log gets the dialog id but not the message text; keep it that way, since the text is the
  // customer's conversation.
  AppLogs::d(this, QStringLiteral("sendMessage: dialogId:") + dialogId);
  const QString managerId = _getLumoId();
  bool ok = co_await _provider->sendMessage(managerId, dialogId, message, dialogSessionId);
  co_return ok;
}

QCoro::Task<QList<SMSMessengerNumber>> MessengerAPIRepository::getNumbersForSms(QString projectId) {
  AppLogs::d(this, QStringLiteral("getNumbersForSms: projectId:") + projectId);
  const QString managerId = _getLumoId();
  // Here the project comes first and the manager second, unlike the dialog calls above that start
  // with the manager.
  QList<SMSMessengerNumber> r = co_await _provider->getNumbersForSms(projectId, managerId);
  co_return r;
}

QCoro::Task<QString> MessengerAPIRepository::initiateSmsDialog(QString projectId, QString from, QString to, QString text,
                                                               QString transport) {
  AppLogs::d(this, QStringLiteral("initiateSmsDialog: projectId:") + projectId);
  const QString managerId = _getLumoId();
  // The manager id goes between the project and the sending number. The log line above names only
  // the project, leaving out both numbers and the text.
  QString id = co_await _provider->initiateSmsDialog(projectId, managerId, from, to, text, transport);
  co_return id;
}

QCoro::Task<QList<SMSMessengerIntegration>> MessengerAPIRepository::getActiveSMSIntegrations(QString projectId) {
  AppLogs::d(this, QStringLiteral("getActiveSMSIntegrations: projectId:") + projectId);
  // The project id is enough, so this works without a stored user.
  QList<SMSMessengerIntegration> r = co_await _provider->getActiveSMSIntegrations(projectId);
  co_return r;
}
