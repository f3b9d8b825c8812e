// The messenger service ("messenger" role) and its two methods on the main
// backend, over a demo inbox from fixtures/demo/messenger.json: dialogs
// waiting for a manager, dialogs opened by the demo managers with long
// histories (generated from each dialog's "history" entry, newest first),
// media items, SMS senders and integrations, response templates. Taking,
// sending, closing and transferring change the served inbox until the next
// reset; a sent message comes back on the "chat" channel.
//
// Control: POST /_control/messenger/event {"kind": "new_dialog" | "taken" |
// "closed" | "message", "dialogId", "text", "direction"} pushes an event;
// GET /_control/messenger/state shows the inbox.
#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include "messenger_inbox.h"
#include "registry.h"
#include "state.h"

namespace service::messenger {

namespace {
QString text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
[[noreturn]] void refuse(const QString& why, int code = -32001) { throw RpcError(code, why); }

// The text params the method needs; a missing one is refused as the real service does.
void require(const json& params, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (!params.contains(k) || params[k].is_null()) refuse(QStringLiteral("%1 is required").arg(k), -32602);
}

json generatedMessage(const json& dialog, int index, const QDateTime& start) {
  const QDateTime at = start.addSecs(qint64(index) * 600);
  const bool manager = index % 3 == 1;
  json m = json::object();
  m["message_id"] = 10000 + index;
  m["text"] = (manager ? "Reply " : "Message ") + std::to_string(index + 1) + " in " + dialog.value("id", std::string());
  m["system"] = index % 50 == 49;  // now and then a system line, which the client drops
  m["timestamp"] = {{"date", at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toStdString()},
                    {"timezone_type", 3},
                    {"timezone", "Europe/Kyiv"}};
  m["direction"] = manager ? "0" : "1";
  return m;
}
}  // namespace

json& inbox(State& s) {
  json& m = s.data["messenger"];
  if (m.is_null()) {
    m = s.fixture(QStringLiteral("messenger"));
    if (!m.is_object()) m = json::object();
    // Histories oldest first: generated lines, then the fixture's own messages.
    for (json& d : m["dialogs"]) {
      json history = json::array();
      const json gen = d.value("history", json::object());
      const int n = gen.value("generate", 0);
      const QDateTime start = QDateTime::fromString(QString::fromStdString(gen.value("start", std::string("2026-12-01 09:00:00"))).left(19),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      for (int i = 0; i < n; ++i) history.push_back(generatedMessage(d, i, start));
      for (const json& x : d.value("messages", json::array())) history.push_back(x);
      d["messages"] = history;
      d.erase("history");
      d["open"] = true;
    }
    m["nextMessageId"] = 200000;
    m["nextUpload"] = 1;
    // Every key the handlers write is made here: a key added to an ordered object later copies its
    // other values, which would leave the handlers' pointers into the dialogs dangling.
    for (const char* k : {"uploads", "transfers", "closes"})
      if (!m.contains(k)) m[k] = std::string(k) == "uploads" ? json::object() : json::array();
  }
  return m;
}

json* dialogById(State& s, const QString& id) {
  for (json& d : inbox(s)["dialogs"])
    if (text(d, "id") == id) return &d;
  return nullptr;
}

json* mediaById(State& s, const QString& mediaId, QString* messageId) {
  for (json& d : inbox(s)["dialogs"])
    for (json& m : d["messages"])
      if (m.contains("media") && m["media"].is_array())
        for (json& item : m["media"])
          if (text(item, "id") == mediaId) {
            if (messageId) *messageId = QString::fromStdString(m["message_id"].dump());
            return &item;
          }
  return nullptr;
}

json dialogRow(const json& d) {
  json row = json::object();
  for (const char* k : {"id", "external_chat_id", "userName", "integrationName", "googleClientId", "fio", "phone"})
    row[k] = d.value(k, json(""));
  const json& msgs = d["messages"];
  json last = msgs.empty() ? json() : msgs.back();
  row["lastMessage"] = last.is_object() && last.value("text", json()).is_string() ? last["text"] : json("");
  row["lastMessageMediaType"] = d.value("lastMessageMediaType", json());
  row["direction"] = d.value("direction", json("1"));
  return row;
}

json newMessage(State& s, const QString& text, const char* direction, const QString& sessionId, json media) {
  json& m = inbox(s);
  const int id = m["nextMessageId"].get<int>();
  m["nextMessageId"] = id + 1;
  json msg = json::object();
  msg["message_id"] = id;
  msg["text"] = text.toStdString();
  msg["system"] = false;
  msg["timestamp"] = {{"date", QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toStdString()},
                      {"timezone_type", 3},
                      {"timezone", "UTC"}};
  msg["direction"] = direction;
  if (!sessionId.isEmpty()) msg["dialog_session_id"] = sessionId.toStdString();
  if (!media.is_null()) msg["media"] = std::move(media);
  return msg;
}

void pushChatEvent(State& s, const json& event) { s.send(QStringLiteral("chat"), QString::fromStdString(event.dump())); }

void addMessage(json& dialog, const json& msg) {
  dialog["messages"].push_back(msg);
  dialog["direction"] = msg["direction"];
}

void pushNewMessage(State& s, json& dialog, const json& msg) {
  addMessage(dialog, msg);
  pushChatEvent(s, {{"eventid", "message_from_lumo"},
                    {"text", {{"dialog_id", dialog["id"]}, {"lastMessage", json::array({msg})}, {"client", dialog.value("client", json(""))}}}});
}

namespace {
// What the control interface switched: "echo" (a manager's message comes back on the chat channel),
// "sendAnswer", "closeAnswer", "transferAnswer" (false: the method answers false and changes nothing).
bool option(State& s, const char* key) {
  const json o = s.data.value("messengerOptions", json());
  return !o.is_object() || o.value(key, true);
}

bool samePhone(const QString& a, const QString& b) {
  auto digits = [](const QString& t) {
    QString d;
    for (QChar c : t)
      if (c.isDigit()) d += c;
    return d;
  };
  return !digits(a).isEmpty() && digits(a) == digits(b);
}

bool isSmsProvider(const QString& name) {
  return name == u"telnyx" || name == u"peoplefone" || name == u"didww" || name == u"turbosms";
}

// Gives a waiting dialog (the first, or the one of that id) to a manager: it becomes one of the
// manager's open dialogs with the messages the customer wrote while it waited.
std::optional<json> takeWaiting(State& s, const json& managerId, const QString& dialogId) {
  json& m = inbox(s);
  json& waiting = m["waiting"];
  std::size_t at = 0;
  while (at < waiting.size() && !dialogId.isEmpty() && text(waiting[at], "id") != dialogId) ++at;
  if (at >= waiting.size()) return std::nullopt;
  const json w = waiting[at];
  waiting.erase(at);
  const json user = w.value("userName", json(""));
  json d = {{"id", w["id"]}, {"external_chat_id", w.value("external_chat_id", json("ext-" + w["id"].get<std::string>()))},
            {"userName", user}, {"integrationName", w.value("integrationName", json("chat"))},
            {"googleClientId", w.value("googleClientId", json(""))}, {"fio", w.value("fio", json(""))},
            {"phone", w.value("phone", json(""))}, {"direction", "1"}, {"manager", managerId}, {"client", user},
            {"smsNumber", w.value("smsNumber", json(""))}, {"needIntroduce", w.value("needIntroduce", false)}, {"open", true},
            {"messages", json::array()}};
  const json written = w.value("messages", json::array());
  if (written.empty())
    d["messages"].push_back(newMessage(s, QStringLiteral("Hello, I need help"), "1", {}, nullptr));
  else
    d["messages"] = written;
  m["dialogs"].push_back(d);
  return d;
}

json& messengerLog(State& s, const char* what) { return inbox(s)[what]; }
}  // namespace

}  // namespace service::messenger

VOXLINE_SERVICE_METHODS(messenger) {
  using namespace service;
  using namespace service::messenger;
  const QString role = QStringLiteral("messenger");

  r.rpc(role, QStringLiteral("getDialogsWithOutManager"), [](RpcCall& c) -> json {
    require(c.params, {"managerId"});
    return inbox(c.state)["waiting"].size();
  });

  r.rpc(role, QStringLiteral("getOpenedDialogsByManager"), [](RpcCall& c) -> json {
    require(c.params, {"managerId"});
    const QString manager = text(c.params, "managerId");
    json out = json::array();
    for (const json& d : inbox(c.state)["dialogs"])
      if (d.value("open", false) && text(d, "manager") == manager) out.push_back(dialogRow(d));
    return out;
  });

  r.rpc(role, QStringLiteral("assignFreeDialogToManager"), [](RpcCall& c) -> json {
    require(c.params, {"managerId"});
    const std::optional<json> d = takeWaiting(c.state, c.params["managerId"], {});
    if (!d) refuse(QStringLiteral("No free dialogs"));
    pushChatEvent(c.state, {{"eventid", "dialog_taken_lumo"}, {"text", {{"dialog_id", (*d)["id"]}}}});
    return {{"dialogId", (*d)["id"]}};
  });

  r.rpc(role, QStringLiteral("getClientHistoryMessages"), [](RpcCall& c) -> json {
    require(c.params, {"dialogId"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d) refuse(QStringLiteral("Dialog not found"));
    const int limit = c.params.value("limit", 25);
    const json& msgs = (*d)["messages"];
    // Pages run newest first; "messageId" names the oldest message already shown.
    qsizetype end = qsizetype(msgs.size());
    const json& before = c.params.value("messageId", json());
    if (!before.is_null()) {
      const std::string b = before.is_string() ? before.get<std::string>() : before.dump();
      for (qsizetype i = 0; i < qsizetype(msgs.size()); ++i)
        if (msgs[size_t(i)]["message_id"].dump() == b || (msgs[size_t(i)]["message_id"].is_string() && msgs[size_t(i)]["message_id"] == b)) end = i;
    }
    const qsizetype begin = std::max<qsizetype>(0, end - limit);
    json page = json::array();
    for (qsizetype i = end - 1; i >= begin; --i) page.push_back(msgs[size_t(i)]);
    return {{"messages", page}, {"client", d->value("client", json(""))}, {"fio", d->value("fio", json(""))},
            {"phone", d->value("phone", json(""))}, {"smsNumber", d->value("smsNumber", json())},
            {"needIntroduce", d->value("needIntroduce", false)}, {"isLastMessages", begin == 0}};
  });

  r.rpc(role, QStringLiteral("sendMessage"), [](RpcCall& c) -> json {
    require(c.params, {"managerId", "dialogId", "msg"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d || text(*d, "manager") != text(c.params, "managerId")) refuse(QStringLiteral("Manager not found"));
    if (!option(c.state, "sendAnswer")) return false;
    const json msg = newMessage(c.state, text(c.params, "msg"), "0", text(c.params, "dialogSessionId"), nullptr);
    if (option(c.state, "echo"))
      pushNewMessage(c.state, *d, msg);
    else
      addMessage(*d, msg);  // kept, but its echo never comes
    return true;
  });

  r.rpc(role, QStringLiteral("closeDialog"), [](RpcCall& c) -> json {
    require(c.params, {"managerId", "dialogId"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d || !d->value("open", false) || !option(c.state, "closeAnswer")) return false;
    (*d)["open"] = false;
    messengerLog(c.state, "closes").push_back({{"dialogId", (*d)["id"]}, {"managerId", c.params["managerId"]}});
    pushChatEvent(c.state, {{"eventid", "dialog_closed_lumo"}, {"text", {{"dialog_id", (*d)["id"]}}}});
    return true;
  });

  r.rpc(role, QStringLiteral("transferDialog"), [](RpcCall& c) -> json {
    require(c.params, {"projectId", "dialogId", "fromManagerId", "toManagerId"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d || text(*d, "manager") != text(c.params, "fromManagerId")) refuse(QStringLiteral("Manager not found"));
    const json& managers = inbox(c.state).value("managers", json::object());
    if (!c.params["toManagerId"].is_string() || !managers.contains(c.params["toManagerId"].get<std::string>()))
      refuse(QStringLiteral("Manager not found"));
    if (!option(c.state, "transferAnswer")) return false;
    (*d)["manager"] = c.params["toManagerId"];
    messengerLog(c.state, "transfers")
        .push_back({{"dialogId", (*d)["id"]}, {"fromManagerId", c.params["fromManagerId"]}, {"toManagerId", c.params["toManagerId"]},
                    {"message", c.params.value("message", json(""))}});
    // Both managers' lists follow: the dialog is now taken by the other one.
    pushChatEvent(c.state, {{"eventid", "dialog_taken_lumo"}, {"text", {{"dialog_id", (*d)["id"]}}}});
    return true;
  });

  r.rpc(role, QStringLiteral("requestNeedIntroduce"), [](RpcCall& c) -> json {
    require(c.params, {"managerId", "dialogId"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d) refuse(QStringLiteral("Dialog not found"));
    (*d)["needIntroduce"] = false;
    return true;
  });

  r.rpc(role, QStringLiteral("requestPhoneNumber"), [](RpcCall& c) -> json {
    require(c.params, {"managerId", "dialogId", "text"});
    json* d = dialogById(c.state, text(c.params, "dialogId"));
    if (!d) refuse(QStringLiteral("Dialog not found"));
    pushNewMessage(c.state, *d, newMessage(c.state, text(c.params, "text"), "0", {}, nullptr));
    return true;
  });

  r.rpc(role, QStringLiteral("getProjectTemplates"), [](RpcCall& c) -> json {
    require(c.params, {"projectId", "employeeId", "departmentId"});
    return inbox(c.state).value("templates", json());
  });

  r.rpc(role, QStringLiteral("getMediaUploadUrl"), [](RpcCall& c) -> json {
    require(c.params, {"managerId", "dialogId"});
    if (!dialogById(c.state, text(c.params, "dialogId"))) refuse(QStringLiteral("Dialog not found"));
    json& m = inbox(c.state);
    const int n = m["nextUpload"].get<int>();
    m["nextUpload"] = n + 1;
    const QString mediaId = QStringLiteral("up-%1").arg(n);
    m["uploads"][mediaId.toStdString()] = {{"dialogId", c.params["dialogId"]}, {"managerId", c.params["managerId"]}};
    const QString host = QString::fromUtf8(c.request.header("host"));
    return {{"url", (QStringLiteral("https://") + host + QStringLiteral("/storage/upload/") + mediaId).toStdString()}};
  });

  r.rpc(role, QStringLiteral("initiateNewSmsDialogByManager"), [](RpcCall& c) -> json {
    require(c.params, {"projectId", "managerId", "from", "to", "text", "transport"});
    json& m = inbox(c.state);
    const std::string id = "sms-" + std::to_string(m["nextMessageId"].get<int>());
    json d = {{"id", id}, {"external_chat_id", id}, {"userName", c.params["to"]}, {"integrationName", c.params["transport"]},
              {"googleClientId", ""}, {"fio", ""}, {"phone", c.params["to"]}, {"direction", "0"},
              {"manager", c.params["managerId"]}, {"client", c.params["to"]}, {"smsNumber", c.params["from"]},
              {"needIntroduce", false}, {"open", true}, {"messages", json::array()}};
    d["messages"].push_back(newMessage(c.state, text(c.params, "text"), "0", {}, nullptr));
    m["dialogs"].push_back(d);
    return {{"dialogId", id}};
  });

  r.rpc(role, QStringLiteral("getActiveIntegrations"), [](RpcCall& c) -> json {
    require(c.params, {"projectId"});
    // The demo project's integrations; a project without any is answered as the real service does.
    const json list = inbox(c.state).value("integrations", json::array());
    const json& project = c.params["projectId"];
    if (!(project == "1001" || project == 1001) || list.empty()) refuse(QStringLiteral("No integration found"));
    return list;
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("getNumbersForSms"), [](RpcCall& c) -> json {
    require(c.params, {"projectId", "managerId"});
    const json& all = inbox(c.state)["smsNumbers"];
    const std::string manager = text(c.params, "managerId").toStdString();
    return all.contains(manager) ? all[manager] : json::array();
  });

  r.rpc(QStringLiteral("backend"), QStringLiteral("fillUpMessengerData"), [](RpcCall& c) -> json {
    require(c.params, {"fio", "userName", "phone", "type", "projectId", "messengerName", "staffId", "clientId"});
    if (text(c.params, "type") != u"messenger") refuse(QStringLiteral("type must be messenger"), -32602);
    for (json& d : inbox(c.state)["dialogs"])
      if (d.value("googleClientId", json("")) == c.params["clientId"] && !text(c.params, "clientId").isEmpty()) {
        d["fio"] = c.params["fio"];
        d["phone"] = c.params["phone"];
      }
    return "client-" + text(c.params, "clientId").toStdString();
  });

  r.control("GET", QStringLiteral("messenger/state"), [](const Request&, State& s) { return HttpAnswer::ofJson(inbox(s)); });

  r.control("POST", QStringLiteral("messenger/options"), [](const Request& req, State& s) {
    json& o = s.data["messengerOptions"];
    if (!o.is_object()) o = {{"echo", true}, {"sendAnswer", true}, {"closeAnswer", true}, {"transferAnswer", true}};
    const json body = req.bodyJson.is_object() ? req.bodyJson : json::object();
    for (auto& [k, v] : body.items()) {
      if (!o.contains(k) || !v.is_boolean()) throw std::runtime_error("options are echo, sendAnswer, closeAnswer, transferAnswer (flags)");
      o[k] = v;
    }
    return HttpAnswer::ofJson(o);
  });

  // The project's SMS side: "integrations" replaces the list getActiveIntegrations answers (empty:
  // "No integration found"), "numbers" the senders of each manager ({"lumo-501": [{"n_alias", "integration"}]}).
  r.control("POST", QStringLiteral("messenger/sms"), [](const Request& req, State& s) {
    const json body = req.bodyJson.is_object() ? req.bodyJson : json::object();
    json& m = inbox(s);
    if (body.contains("integrations")) {
      if (!body["integrations"].is_array()) throw std::runtime_error("integrations must be a list");
      m["integrations"] = body["integrations"];
    }
    if (body.contains("numbers")) {
      if (!body["numbers"].is_object()) throw std::runtime_error("numbers must be an object of manager ids");
      for (auto& [manager, list] : body["numbers"].items()) m["smsNumbers"][manager] = list;
    }
    return HttpAnswer::ofJson({{"integrations", m["integrations"]}, {"numbers", m["smsNumbers"]}});
  });

  r.control("POST", QStringLiteral("messenger/event"), [](const Request& req, State& s) {
    const json body = req.bodyJson.is_object() ? req.bodyJson : json::object();
    const QString kind = text(body, "kind");
    const QString dialogId = text(body, "dialogId");
    // No reference into the served data is held across a call that may add keys to it (storing a
    // file adds the storage log): a new key of an ordered object moves its values.
    json answer = {{"ok", true}};
    if (kind == u"new_dialog") {
      // A customer writes in a new dialog that waits for a manager; "text" and "files" are the first message.
      json w = {{"id", dialogId.isEmpty() ? "w-new-" + std::to_string(inbox(s)["nextMessageId"].get<int>()) : dialogId.toStdString()},
                {"integrationName", body.value("integrationName", json("telegram"))}, {"userName", body.value("userName", json("new_client"))}};
      for (const char* k : {"fio", "phone", "googleClientId"})
        if (body.contains(k)) w[k] = body[k];
      if (body.contains("text") || body.contains("files")) {
        json msg = newMessage(s, text(body, "text"), "1", {}, storeFiles(s, body.value("files", json())));
        w["messages"] = json::array({msg});
      }
      inbox(s)["waiting"].push_back(w);
      answer["dialogId"] = w["id"];
      pushChatEvent(s, {{"eventid", "new_dialog_lumo"}, {"text", json::object()}});
    } else if (kind == u"taken") {
      // Another manager ("managerId") takes a waiting dialog (the first, or "dialogId"); without a
      // manager the dialog just leaves the queue.
      if (body.contains("managerId")) {
        const std::optional<json> d = takeWaiting(s, body["managerId"], dialogId);
        if (!d) throw std::runtime_error("no such waiting dialog");
        answer["dialogId"] = (*d)["id"];
        pushChatEvent(s, {{"eventid", "dialog_taken_lumo"}, {"text", {{"dialog_id", (*d)["id"]}}}});
      } else {
        json& waiting = inbox(s)["waiting"];
        if (!waiting.empty()) waiting.erase(0);
        pushChatEvent(s, {{"eventid", "dialog_taken_lumo"}, {"text", json::object()}});
      }
    } else if (kind == u"closed") {
      if (json* d = dialogById(s, dialogId)) (*d)["open"] = false;
      pushChatEvent(s, {{"eventid", "dialog_closed_lumo"}, {"text", {{"dialog_id", dialogId.toStdString()}}}});
    } else if (kind == u"message") {
      // The customer (or, with "direction" "0", a manager elsewhere) writes into a dialog; "files"
      // ([{"fileName", "mimeType", "base64"}]) are stored in the media storage and attached.
      // The files first: storing them adds to the served data.
      json media = body.value("media", json());
      if (body.contains("files")) media = storeFiles(s, body["files"]);
      json* d = dialogById(s, dialogId);
      if (!d) throw std::runtime_error("no dialog " + dialogId.toStdString());
      const std::string direction = body.value("direction", std::string("1"));
      const json msg = newMessage(s, text(body, "text"), direction == "0" ? "0" : "1", text(body, "dialogSessionId"), media);
      pushNewMessage(s, *d, msg);
      answer["message"] = msg;
    } else if (kind == u"sms") {
      // An SMS from a client ("from") to one of the project's senders ("to"): into the open SMS
      // dialog with that number, or a new SMS dialog of "managerId" (default lumo-501).
      const QString from = text(body, "from");
      if (from.isEmpty()) throw std::runtime_error("from (the client's number) is required");
      json& m = inbox(s);
      json* d = nullptr;
      for (json& x : m["dialogs"])
        if (x.value("open", false) && isSmsProvider(text(x, "integrationName")) && samePhone(text(x, "phone"), from)) d = &x;
      if (!d) {
        const std::string id = "sms-" + std::to_string(m["nextMessageId"].get<int>());
        const std::string to = body.value("to", std::string("ZavotelDemo"));
        m["dialogs"].push_back({{"id", id}, {"external_chat_id", id}, {"userName", from.toStdString()},
                                {"integrationName", body.value("integration", std::string("didww"))}, {"googleClientId", ""},
                                {"fio", ""}, {"phone", from.toStdString()}, {"direction", "1"},
                                {"manager", body.value("managerId", std::string("lumo-501"))}, {"client", from.toStdString()},
                                {"smsNumber", to}, {"needIntroduce", false}, {"open", true}, {"messages", json::array()}});
        d = &m["dialogs"].back();
      }
      const json msg = newMessage(s, text(body, "text"), "1", {}, nullptr);
      pushNewMessage(s, *d, msg);
      answer["dialogId"] = (*d)["id"];
      answer["message"] = msg;
    } else {
      throw std::runtime_error("kind is new_dialog, taken, closed, message or sms");
    }
    return HttpAnswer::ofJson(answer);
  });
}
