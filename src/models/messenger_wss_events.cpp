/*
 * Turns server event frames, already parsed as JSON, into plain structs. Each fromJson reads its
 * fields in turn, and the first missing or mistyped required field throws, so a caller gets a
 * complete event or none. Message lists are handed to readMessages.
 */
#include "models/messenger_wss_events.h"

#include <stdexcept>

#include "services/uri_helper.h"

namespace {
// A required text field; a missing or mistyped one fails the read.
QString text(const nlohmann::ordered_json& o, const char* key) {
  return QString::fromStdString(o.at(key).get<std::string>());
}
}  // namespace

MessengerWSSDialogChat MessengerWSSDialogChat::fromJson(const nlohmann::ordered_json& t) {
  MessengerWSSDialogChat r;
  r.dialogId = text(t, "dialog_id");
  const auto& last = t.at("lastMessage");
  // A value that is no list fails the whole event, while a bad message inside a list is only
  // skipped.
  if (!last.is_array()) throw std::invalid_argument("lastMessage is no list");
  r.lastMessage = readMessages(last, "MessengerWSSDialogChat");
  r.client = text(t, "client");
  return r;
}

MessengerWSSMediaError MessengerWSSMediaError::fromJson(const nlohmann::ordered_json& f) {
  return MessengerWSSMediaError{text(f, "id"), text(f, "dialog_id"), text(f, "eventid"), text(f, "type"),
                                text(f, "file_name")};
}

MessengerWSSMediaUploaded MessengerWSSMediaUploaded::fromJson(const nlohmann::ordered_json& f) {
  MessengerWSSMediaUploaded r;
  r.id = text(f, "id");
  r.dialogId = text(f, "dialog_id");
  r.eventid = text(f, "eventid");
  r.type = text(f, "type");
  const auto& meta = f.at("meta");
  // Only the file name may be absent; the other meta fields read here are required.
  if (meta.contains("file_name")) r.fileName = UriHelper::safeDecodeUri(text(meta, "file_name"));
  r.size = meta.at("size").get<qint64>();
  r.mimeType = text(meta, "mime_type");
  r.thumbnail = meta.at("thumbnail").get<bool>();
  return r;
}
