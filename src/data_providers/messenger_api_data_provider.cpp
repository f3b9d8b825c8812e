/*
 * Turns typed requests about messenger dialogs into RPC calls on the backend services, and their
 * JSON answers into model records, texts, flags and counts. Each public method builds its
 * parameters, sends them through call(), which unwraps the "result" member, and then checks or
 * reads that value with the helpers above it. Failures are logged under the method's name and
 * mapped by ApiException::rethrow, except in transferDialog, which throws a plain
 * std::runtime_error. History pages take a path of their own through readPage, which spreads large
 * ones over several turns of the event loop. The methods keep nothing between calls.
 */
#include "data_providers/messenger_api_data_provider.h"

#include "api/api_exception.h"
#include "app/app_logs.h"
#include "base/async.h"
#include "base/bounded_json.h"
#include "env/env.h"
#include "models/messenger/messenger_json.h"

using Json = nlohmann::ordered_json;
namespace mj = messenger_json;

namespace {
// toStdString gives UTF-8, the encoding the JSON library expects of its strings.
std::string s(const QString& q) { return q.toStdString(); }

const Json& result(const Json& body) { return mj::at(body, "result"); }

// Strict on purpose of type: 1 or "true" is an error here, not a true flag.
bool asFlag(const Json& v) {
  if (!v.is_boolean()) mj::mismatch(v, "bool");
  return v.get<bool>();
}
// Null is refused like any other non-string, so a caller for whom null is a valid answer has to
// test for it first.
QString asText(const Json& v) {
  if (!v.is_string()) mj::mismatch(v, "String");
  return QString::fromStdString(v.get<std::string>());
}

// Reads every item of a list answer; a malformed item is skipped and logged, not fatal to the list.
template <class T, class Read>
QList<T> readEach(const Json& list, const char* tag, Read read) {
  QList<T> out;
  // The try sits inside the loop, so five items with a malformed third give four records in their
  // original order. Reading the list itself is outside it: an answer that is no list at all goes
  // to the caller as an error.
  for (const Json& item : mj::list(list)) {
    try {
      out << read(item);
    } catch (...) {
      AppLogs::eCurrent(tag, QStringLiteral("skipped a malformed item"));
    }
  }
  return out;
}

// The bytes of the messages' texts of a history page.
std::size_t textBytes(const Json& page) {
  // Counts UTF-8 bytes, not characters, so a Cyrillic letter counts as two. Messages without a
  // text, or with one that is not a string, add nothing, and a page of unexpected shape gives 0
  // and is left for fromJson to judge.
  std::size_t n = 0;
  const auto messages = page.is_object() ? page.find("messages") : page.end();
  if (messages == page.end() || !messages->is_array()) return 0;
  for (const Json& m : *messages) {
    if (!m.is_object()) continue;
    const auto text = m.find("text");
    // get_ref looks at the string in place; get would copy a text that may be megabytes long just
    // to measure it.
    if (text != m.end() && text->is_string()) n += text->get_ref<const std::string&>().size();
  }
  return n;
}

// A page that holds megabytes of text (one customer's message may) is read
// into records in a turn of the event loop of its own and handed on in
// another, so that the UI thread answers between receiving it, reading it
// and showing it. Touches no provider: it may be gone by then.
QCoro::Task<MessengerDialogChat> readPage(Json page, QString dialogId) {
  // Measured once, before the page is read, because the JSON is gone by the time of the second
  // check. Smaller pages skip both turns and are read straight away.
  const bool large = textBytes(page) >= vx::kJsonWorkerThreshold;
  if (large) co_await vx::nextTurn();
  MessengerDialogChat chat;
  try {
    chat = MessengerDialogChat::fromJson(page, dialogId);
  } catch (...) {
    AppLogs::eCurrent("MessengerAPIDataProvider", QStringLiteral("getMessages"));
    ApiException::rethrow(std::current_exception());
  }
  // Frees the JSON before the next turn, so that the page is not held twice while the records are
  // handed on.
  page = Json();
  if (large) co_await vx::nextTurn();
  co_return chat;
}

// Awaits a call and insists on a boolean result. A failed call and a result of another type both
// reach the caller at its own co_await, where its catch block handles them.
QCoro::Task<bool> flagResult(QCoro::Task<Json> call) {
  Json r = co_await std::move(call);
  co_return asFlag(r);
}
}  // namespace

// The unnamed first parameter is the caller's name and is not used. result() looks the member up
// before it is moved out, because operator[] on a mutable JSON object would quietly add a null
// "result" if the key were missing.
QCoro::Task<Json> MessengerAPIDataProvider::call(QString, QString method, QString endpoint, Json params) {
  // The caller logs and maps a failure under its own name.
  ApiResponse response = co_await apiClient().rpc(method, endpoint, std::move(params));
  // Moved out, not copied: a history page may hold megabytes of text.
  (void)result(response.data);
  co_return std::move(response.data["result"]);
}

// Asks for one page of at most 25 messages, the limit set below.
QCoro::Task<MessengerDialogChat> MessengerAPIDataProvider::getMessages(QString dialogId, std::optional<QString> messageId) {
  AppLogs::d(this, QStringLiteral("getMessages: dialogId:") + dialogId + QStringLiteral(" messageId:") +
                       messageId.value_or(QStringLiteral("null")));
  Json p = Json::object();
  p["dialogId"] = s(dialogId);
  // Without a message id the key is still sent, with an explicit JSON null.
  p["messageId"] = messageId ? Json(s(*messageId)) : Json();
  p["limit"] = 25;
  // Declared outside the try because the page is read after it.
  Json r;
  try {
    r = co_await call(QStringLiteral("getMessages"), QStringLiteral("getClientHistoryMessages"), Env::lumo(), p);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getMessages"));
    ApiException::rethrow(std::current_exception());
  }
  // Stays outside the try: readPage logs and maps its own failures, and a catch here would log
  // them a second time.
  MessengerDialogChat chat = co_await readPage(std::move(r), std::move(dialogId));
  co_return chat;
}

QCoro::Task<QList<MessengerDialog>> MessengerAPIDataProvider::getOpenedDialogsByManager(QString managerId) {
  AppLogs::d(this, QStringLiteral("getOpenedDialogsByManager: managerId:") + managerId);
  try {
    // The nested braces make a JSON object, not an array, because each inner pair starts with a
    // string: {"managerId": "7"}. The other methods that build params in one expression rely on
    // the same rule.
    const Json params = {{"managerId", s(managerId)}};
    Json r = co_await call(QStringLiteral("getOpenedDialogsByManager"), QStringLiteral("getOpenedDialogsByManager"),
                           Env::lumo(), params);
    QList<MessengerDialog> dialogs =
        readEach<MessengerDialog>(r, "getOpenedDialogsByManager", [](const Json& j) { return MessengerDialog::fromJson(j); });
    // The list is returned in the reverse of the server's order: A, B, C becomes C, B, A.
    // Malformed items have already been left out by readEach.
    std::reverse(dialogs.begin(), dialogs.end());
    co_return dialogs;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getOpenedDialogsByManager"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<qint64> MessengerAPIDataProvider::getDialogsWithoutManager(QString managerId) {
  AppLogs::d(this, QStringLiteral("getDialogsWithoutManager: managerId:") + managerId);
  try {
    const Json params = {{"managerId", s(managerId)}};
    // The method name sent to the server has a capital O in "WithOut", unlike the name used for
    // the log.
    Json r = co_await call(QStringLiteral("getDialogsWithoutManager"), QStringLiteral("getDialogsWithOutManager"),
                           Env::lumo(), params);
    // Only a JSON integer is accepted as the count: 3 passes, while 3.0, "3" and null are errors.
    if (!r.is_number_integer()) mj::mismatch(r, "int");
    co_return r.get<qint64>();
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getDialogsWithoutManager"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QString> MessengerAPIDataProvider::assignFreeDialogToManager(QString managerId) {
  AppLogs::d(this, QStringLiteral("assignFreeDialogToManager: managerId:") + managerId);
  try {
    const Json params = {{"managerId", s(managerId)}};
    Json r = co_await call(QStringLiteral("assignFreeDialogToManager"), QStringLiteral("assignFreeDialogToManager"),
                           Env::lumo(), params);
    // The answer is an object, of which only the id of the assigned dialog is handed on.
    co_return mj::text(r, "dialogId");
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("assignFreeDialogToManager"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<DialogTemplateResponse> MessengerAPIDataProvider::getTemplates(QString projectId, User user) {
  AppLogs::d(this, QStringLiteral("getTemplates: projectId:") + projectId);
  // A user without departments sends an empty array; the key is not left out.
  Json departments = Json::array();
  for (const AccountDepartment& d : user.departments) departments.push_back(d.id);
  Json p = Json::object();
  p["projectId"] = s(projectId);
  p["employeeId"] = user.userId;
  p["departmentId"] = departments;
  p["autoresponse"] = false;
  p["activeOnly"] = true;
  try {
    Json r = co_await call(QStringLiteral("getTemplates"), QStringLiteral("getProjectTemplates"), Env::lumo(), p);
    // Null, [] and {} all count as "no templates" and give an empty response instead of going
    // through fromJson. Any other value has to be readable by fromJson or ends as an error.
    if (r.is_null() || ((r.is_array() || r.is_object()) && r.empty())) co_return DialogTemplateResponse::empty();
    co_return DialogTemplateResponse::fromJson(r);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getTemplates"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<bool> MessengerAPIDataProvider::requestContactDetails(QString managerId, QString dialogId) {
  AppLogs::d(this, QStringLiteral("requestContactDetails: dialogId:") + dialogId);
  try {
    const Json params = {{"managerId", s(managerId)}, {"dialogId", s(dialogId)}};
    // The request goes out as "requestNeedIntroduce"; the method's own name appears only in the
    // log.
    bool ok = co_await flagResult(call(QStringLiteral("requestContactDetails"), QStringLiteral("requestNeedIntroduce"),
                                       Env::lumo(), params));
    co_return ok;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("requestContactDetails"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<std::optional<QString>> MessengerAPIDataProvider::fillUpMessengerData(MessengerDialog dialog, QString phone,
                                                                                   QString fio, User user) {
  AppLogs::d(this, QStringLiteral("fillUpMessengerData: dialogId:") + dialog.id);
  Json p = Json::object();
  // The name stored in the dialog wins, and the fio argument is used only when the dialog has
  // none.
  p["fio"] = s(dialog.fio.isEmpty() ? fio : dialog.fio);
  p["userName"] = s(dialog.userName);
  p["phone"] = s(phone);
  p["type"] = "messenger";
  p["projectId"] = user.id;
  p["messengerName"] = s(dialog.integrationName);
  p["staffId"] = user.staffId;
  p["clientId"] = s(dialog.googleClientId);
  try {
    // Goes to the backend API address, as getNumbersForSms does; the other calls here use
    // Env::lumo().
    Json r = co_await call(QStringLiteral("fillUpMessengerData"), QStringLiteral("fillUpMessengerData"),
                           Env::zvxBackendApi(), p);
    // A null result is a valid answer and becomes nullopt. It has to be caught before asText,
    // which would treat it as a type mismatch.
    if (r.is_null()) co_return std::nullopt;
    co_return asText(r);
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("fillUpMessengerData"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<bool> MessengerAPIDataProvider::requestPhoneNumber(QString managerId, QString dialogId, QString message) {
  AppLogs::d(this, QStringLiteral("requestPhoneNumber: dialogId:") + dialogId);
  try {
    // The text parameter has a different key in each request: "text" here, "message" in
    // transferDialog and "msg" in sendMessage.
    const Json params = {{"managerId", s(managerId)}, {"dialogId", s(dialogId)}, {"text", s(message)}};
    bool ok = co_await flagResult(call(QStringLiteral("requestPhoneNumber"), QStringLiteral("requestPhoneNumber"), Env::lumo(), params));
    co_return ok;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("requestPhoneNumber"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<bool> MessengerAPIDataProvider::transferDialog(QString dialogId, QString message, QString projectId,
                                                           QString fromManagerId, QString toManagerId) {
  AppLogs::d(this, QStringLiteral("transferDialog: dialogId:") + dialogId + QStringLiteral(" toManagerId:") + toManagerId);
  Json p = Json::object();
  p["projectId"] = s(projectId);
  p["dialogId"] = s(dialogId);
  p["fromManagerId"] = s(fromManagerId);
  p["toManagerId"] = s(toManagerId);
  p["message"] = s(message);
  try {
    bool ok = co_await flagResult(call(QStringLiteral("transferDialog"), QStringLiteral("transferDialog"), Env::lumo(), p));
    co_return ok;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("transferDialog"));
    // Unlike the other methods, this one passes on only the mapped message, in a
    // std::runtime_error. Callers cannot tell failures apart by an API exception type here, and
    // the text is empty when the mapping yields no exception.
    const ApiResponse mapped = ApiResponse::error(std::current_exception());
    throw std::runtime_error(mapped.exception ? mapped.exception->message().toStdString() : std::string());
  }
}

QCoro::Task<bool> MessengerAPIDataProvider::closeDialog(QString managerId, QString dialogId) {
  AppLogs::d(this, QStringLiteral("closeDialog: dialogId:") + dialogId);
  try {
    const Json params = {{"managerId", s(managerId)}, {"dialogId", s(dialogId)}};
    // Awaited inside the try, because a failure of the call surfaces at the co_await. Handing the
    // task back to be awaited elsewhere would bypass the log entry and the mapping.
    bool ok = co_await flagResult(call(QStringLiteral("closeDialog"), QStringLiteral("closeDialog"), Env::lumo(), params));
    co_return ok;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("closeDialog"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QString> MessengerAPIDataProvider::getMediaUploadUrl(QString managerId, QString dialogId) {
  AppLogs::d(this, QStringLiteral("getMediaUploadUrl: dialogId:") + dialogId);
  try {
    const Json params = {{"managerId", s(managerId)}, {"dialogId", s(dialogId)}};
    Json r = co_await call(QStringLiteral("getMediaUploadUrl"), QStringLiteral("getMediaUploadUrl"), Env::lumo(), params);
    // The address is returned as received. BaseMediaDataProvider::uploadMediaFiles checks the
    // addresses it is given against the configured storage hosts and takes the media id from the
    // last path segment.
    co_return mj::text(r, "url");
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getMediaUploadUrl"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<bool> MessengerAPIDataProvider::sendMessage(QString managerId, QString dialogId, QString message,
                                                        QString dialogSessionId) {
  // The text itself stays out of the log.
  AppLogs::d(this, QStringLiteral("sendMessage: dialogId:") + dialogId + QStringLiteral(" dialogSessionId:") + dialogSessionId);
  Json p = Json::object();
  p["managerId"] = s(managerId);
  p["dialogId"] = s(dialogId);
  p["msg"] = s(message);
  p["dialogSessionId"] = s(dialogSessionId);
  try {
    // True or false is the server's own answer; a transport failure or a result that is not a
    // boolean throws instead of giving false.
    bool ok = co_await flagResult(call(QStringLiteral("sendMessage"), QStringLiteral("sendMessage"), Env::lumo(), p));
    co_return ok;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("sendMessage"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QList<SMSMessengerNumber>> MessengerAPIDataProvider::getNumbersForSms(QString projectId, QString managerId) {
  AppLogs::d(this, QStringLiteral("getNumbersForSms: projectId:") + projectId + QStringLiteral(" managerId:") + managerId);
  try {
    const Json params = {{"projectId", s(projectId)}, {"managerId", s(managerId)}};
    Json r = co_await call(QStringLiteral("getNumbersForSms"), QStringLiteral("getNumbersForSms"), Env::zvxBackendApi(), params);
    // Malformed entries are dropped, so the list may be shorter than the server's answer, or
    // empty, without an error.
    co_return readEach<SMSMessengerNumber>(r, "getNumbersForSms", [](const Json& j) { return SMSMessengerNumber::fromJson(j); });
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getNumbersForSms"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QString> MessengerAPIDataProvider::initiateSmsDialog(QString projectId, QString managerId, QString from,
                                                                 QString to, QString text, QString transport) {
  // The two numbers and the text are kept out of this log line.
  AppLogs::d(this, QStringLiteral("initiateSmsDialog: projectId:") + projectId + QStringLiteral(" transport:") + transport);
  Json p = Json::object();
  p["projectId"] = s(projectId);
  p["managerId"] = s(managerId);
  p["from"] = s(from);
  p["to"] = s(to);
  p["text"] = s(text);
  p["transport"] = s(transport);
  try {
    // Sent to the server as "initiateNewSmsDialogByManager". The answer must carry the new
    // dialog's id under "dialogId".
    Json r = co_await call(QStringLiteral("initiateSmsDialog"), QStringLiteral("initiateNewSmsDialogByManager"), Env::lumo(), p);
    co_return mj::text(r, "dialogId");
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("initiateSmsDialog"));
    ApiException::rethrow(std::current_exception());
  }
}

QCoro::Task<QList<SMSMessengerIntegration>> MessengerAPIDataProvider::getActiveSMSIntegrations(QString projectId) {
  AppLogs::d(this, QStringLiteral("getActiveSMSIntegrations: projectId:") + projectId);
  try {
    const Json params = {{"projectId", s(projectId)}};
    Json r = co_await call(QStringLiteral("getActiveSMSIntegrations"), QStringLiteral("getActiveIntegrations"), Env::lumo(), params);
    // Has a loop of its own instead of readEach, which adds a record for each item it can read;
    // here well-formed items may be left out as well.
    QList<SMSMessengerIntegration> out;
    for (const Json& item : mj::list(r)) {
      try {
        // The service is tested before "isEnabled", so an integration of another kind that lacks
        // the flag is passed over quietly and not logged as malformed.
        if (!SMSMessengerIntegration::checkIntegrationIsSMSService(mj::text(item, "integrationName"))) continue;
        // A disabled integration is skipped without a log entry, as it is a normal case and not a
        // malformed one.
        if (!mj::flag(item, "isEnabled")) continue;
        out << SMSMessengerIntegration::fromJson(item);
      } catch (...) {
        // An integration without "isEnabled" (or otherwise malformed) is left out; the others still count.
        AppLogs::eCurrent(this, QStringLiteral("getActiveSMSIntegrations: skipped a malformed integration"));
      }
    }
    co_return out;
  } catch (...) {
    AppLogs::eCurrent(this, QStringLiteral("getActiveSMSIntegrations"));
    ApiException::rethrow(std::current_exception());
  }
}
