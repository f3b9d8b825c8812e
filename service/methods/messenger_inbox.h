#pragma once
// The demo inbox of the messenger methods, shared with the media storage.
#include <QString>

#include "registry.h"

namespace service {
class State;
namespace messenger {
// The served inbox (made from the fixture on first use, kept until reset).
json& inbox(State& s);
json* dialogById(State& s, const QString& id);
// The media item of that id in any dialog, and the id of the message that carries it.
json* mediaById(State& s, const QString& mediaId, QString* messageId);
// A new message record (the next message id, now in UTC).
json newMessage(State& s, const QString& text, const char* direction, const QString& sessionId, json media);
// Appends the message to the dialog and sends it as "message_from_lumo" on the "chat" channel.
void pushNewMessage(State& s, json& dialog, const json& message);
void pushChatEvent(State& s, const json& event);
// Stores files a customer sends ([{"fileName", "mimeType", "base64"}]) in the media storage and
// answers their media items (null for null); throws on a malformed entry.
json storeFiles(State& s, const json& files);
}  // namespace messenger
}  // namespace service
