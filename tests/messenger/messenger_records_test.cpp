// The messenger's records read from the service's JSON, the channels'
// attachment rules, the SMS length counter, the chat panel records and the
// picked-file extensions.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "api/api_exception.h"
#include "extensions/platform_file_extension.h"
#include "i18n/i18n.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger_wss_events.h"
#include "services/sms_count_service.h"
#include "services/transformer_helper.h"
#include "zori_chat/models/chat_models.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
// Builds a message record that reads without error, sent by the client. An override replaces a
// top-level key whole or adds a new one; nested objects are not merged, so overriding "timestamp"
// with "now" swaps the object for a plain string. A test that needs a key to be absent has to
// erase it from the result.
json message(json overrides = json::object()) {
  json m = {{"message_id", 12},
            {"text", "Hello"},
            {"system", false},
            {"timestamp", {{"date", "2026-12-15 10:00:00.000000"}, {"timezone_type", 3}, {"timezone", "Europe/Kyiv"}}},
            {"direction", "1"}};
  for (auto& [k, v] : overrides.items()) m[k] = v;
  return m;
}
// The dialog counterpart of message(). The defaults matter to DialogNames: the "chat" channel, an
// empty fio and "Unknown User" together select the fixed chat name, so changing one of them here
// changes what that test's first case proves.
json dialog(json overrides = json::object()) {
  json d = {{"id", "d1"},       {"external_chat_id", "e1"}, {"userName", "Unknown User"}, {"integrationName", "chat"},
            {"googleClientId", "g"}, {"fio", ""},          {"phone", "380671234567"},    {"lastMessage", "Hi"},
            {"direction", "1"}};
  for (auto& [k, v] : overrides.items()) d[k] = v;
  return d;
}
// The kind of ApiException a failed read becomes in the data providers.
std::string mappedKind(const std::function<void()>& read) {
  try {
    read();
  } catch (...) {
    // current_exception() holds the failure only while the handler runs, so the mapping has to
    // happen inside the catch block. Catching everything lets JSON type errors and the records'
    // own exceptions go through the same mapping.
    return ApiException::handleException(std::current_exception())->kind();
  }
  // Reached when the read succeeds. It makes a test that expected a failure report "none" against
  // the expected kind, rather than pass unnoticed.
  return "none";
}
}  // namespace

// An unusual direction must not fail the read or show a customer's message as the manager's, so
// anything but zero falls to the client side.
TEST(MessengerRecords, DirectionIsTheManagerOnlyForZeroAsTextOrNumber) {
  // The 0.5 case guards against truncation: converting it to an integer first would give 0 and
  // turn a client message into a manager's. Null and 2 check the fallback for an empty and an
  // unlisted value.
  const std::vector<std::pair<json, MessengerDialogChatMessageDirection>> cases = {
      {"0", MessengerDialogChatMessageDirection::fromManager}, {0, MessengerDialogChatMessageDirection::fromManager},
      {"1", MessengerDialogChatMessageDirection::fromClient},  {2, MessengerDialogChatMessageDirection::fromClient},
      {nullptr, MessengerDialogChatMessageDirection::fromClient}, {0.5, MessengerDialogChatMessageDirection::fromClient}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(directionFromJson(value), expected) << value.dump();
  // An absent key is a different path from a null value, and overrides cannot remove a key, so it
  // is erased by hand. The result is the same fallback, the client.
  json m = message();
  m.erase("direction");
  EXPECT_EQ(MessengerDialogChatMessage::fromJson(m).direction, MessengerDialogChatMessageDirection::fromClient);
}

TEST(MessengerRecords, MessageTextsAndTheirPlaceholders) {
  // An empty text in a message without a media key is replaced by the translated placeholder.
  EXPECT_EQ(MessengerDialogChatMessage::fromJson(message({{"text", ""}})).text, VX_TR("This is not text message"));
  // With a media list present, even an empty one, a null text reads as an empty string and no
  // placeholder appears.
  EXPECT_EQ(MessengerDialogChatMessage::fromJson(message({{"text", nullptr}, {"media", json::array()}})).text, u""_s);
  // The service sends the message id as a number; the record keeps it as text, so 77 becomes "77".
  EXPECT_EQ(MessengerDialogChatMessage::fromJson(message({{"message_id", 77}})).id, u"77"_s);
  EXPECT_EQ(MessengerDialog::fromJson(dialog({{"lastMessage", ""}})).lastMessage, VX_TR("This is not text message"));
}

// Four different faults end in one error kind: a text where a boolean belongs, a number where a
// text belongs, a missing required key and an array in place of the page object. The reads are
// strict here, unlike the lenient direction above.
TEST(MessengerRecords, WrongTypesFailAsUnprocessableData) {
  EXPECT_EQ(mappedKind([] { MessengerDialogChatMessage::fromJson(message({{"system", "no"}})); }), "UnableToProcess");
  EXPECT_EQ(mappedKind([] { MessengerDialog::fromJson(dialog({{"fio", 5}})); }), "UnableToProcess");
  json noId = dialog();
  noId.erase("id");
  EXPECT_EQ(mappedKind([&] { MessengerDialog::fromJson(noId); }), "UnableToProcess");
  EXPECT_EQ(mappedKind([] { MessengerDialogChat::fromJson(json::array(), u"d"_s); }), "UnableToProcess");
}

TEST(MessengerRecords, DialogNames) {
  struct Case {
    json overrides;
    QString name;
  };
  // The cases fix the precedence. A filled fio wins over userName, as "Olha" does over "olha77";
  // with an empty fio the userName is used. "Unknown User" gives way to the fixed name on the
  // "chat" channel but is shown as it stands on telegram.
  const std::vector<Case> cases = {
      {json::object(), u"Zavotel Chat"_s},
      {{{"integrationName", "telegram"}}, u"Unknown User"_s},
      {{{"fio", "Ivan"}}, u"Ivan"_s},
      {{{"integrationName", "viber"}, {"fio", "Olha"}, {"userName", "olha77"}}, u"Olha"_s},
      {{{"integrationName", "viber"}, {"userName", "olha77"}}, u"olha77"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(MessengerDialog::fromJson(dialog(c.overrides)).dialogName(), c.name) << c.overrides.dump();
  // An SMS dialog is named by its formatted phone number even though a fio is given. Its channel
  // is recognised by isSmsMessengerDialog(), while integration() yields unknown, so code that
  // switches on integration() alone cannot tell SMS from an unrecognised channel.
  const MessengerDialog sms = MessengerDialog::fromJson(dialog({{"integrationName", "didww"}, {"fio", "Petro"}}));
  EXPECT_TRUE(sms.isSmsMessengerDialog());
  EXPECT_EQ(sms.integration(), MessengerIntegrations::unknown);
  EXPECT_EQ(sms.dialogName(), TransformerHelper::prettyDirectionTransformer(u"380671234567"_s));
  EXPECT_NE(sms.dialogName(), u"Petro"_s);
}

TEST(MessengerRecords, ChannelsAndTheirAttachmentLimits) {
  // Channel names are matched with their case: "Telegram" with a capital is unknown. The next
  // check shows that the service's name can differ from the enum's, as "facebookMessenger" maps to
  // messenger.
  EXPECT_EQ(messengerIntegrationFromString(u"Telegram"_s), MessengerIntegrations::unknown);
  EXPECT_EQ(messengerIntegrationFromString(u"facebookMessenger"_s), MessengerIntegrations::messenger);
  // Limits are in bytes with 1024-based units: 49 * 1024 * 1024 = 51380224 here, and 20 * 1024 *
  // 1024 = 20971520 for a chat video.
  EXPECT_EQ(MessengerIntegrationRules::getSizeLimit(MessengerIntegrations::viber, MediaType::audio), 51380224);
  EXPECT_EQ(MessengerIntegrationRules::getSizeLimit(MessengerIntegrations::chat, MediaType::video), 20971520);
  // A text has no attachment size, so its limit is 0 and the readable form is "0 B", not an empty
  // string.
  EXPECT_EQ(MessengerIntegrationRules::getSizeLimit(MessengerIntegrations::telegram, MediaType::text), 0);
  EXPECT_EQ(MessengerIntegrationRules::getReadableSizeLimit(MessengerIntegrations::telegram, MediaType::text), u"0 B"_s);
  EXPECT_EQ(MessengerIntegrationRules::getReadableSizeLimit(MessengerIntegrations::viber, MediaType::video),
            u"26 "_s + VX_TR("MB"));
  // An unknown channel gives an empty extension list instead of failing.
  EXPECT_TRUE(MessengerIntegrationRules::allowedExtensions(MessengerIntegrations::unknown).isEmpty());
  EXPECT_TRUE(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::messenger).contains(u"heic"_s));
  EXPECT_FALSE(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::messenger).contains(u"7z"_s));
  // The order of the combined list is checked as well as its content: on telegram it starts with
  // an image extension and ends with an archive one.
  EXPECT_EQ(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::telegram).first(), u"jpg"_s);
  EXPECT_EQ(MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations::telegram).last(), u"7z"_s);
}

TEST(MessengerRecords, MediaItems) {
  struct Case {
    json item;
    QString fileType;
    MimeRecord mime;
    qint64 size, status;
  };
  // fileType and mimeType are derived separately. A .gif name makes fileType "image" whatever its
  // case, unless file_type is given; a mime type alone leaves fileType at "file". A mime type
  // without a slash, such as "image", is treated like a missing one and gives (file, "null"),
  // where "null" is a literal text. Size drops its fraction: 10.7 becomes 10.
  const std::vector<Case> cases = {
      {{{"file_name", "Party.GIF"}}, u"image"_s, {MediaType::file, u"null"_s}, 0, 0},
      {{{"file_name", "clip.gif"}, {"file_type", "video"}}, u"video"_s, {MediaType::file, u"null"_s}, 0, 0},
      {{{"mime_type", "image/png"}, {"size", 10.7}, {"status", 1}}, u"file"_s, {MediaType::image, u"png"_s}, 10, 1},
      {{{"mime_type", "application/pdf"}}, u"file"_s, {MediaType::file, u"pdf"_s}, 0, 0},
      {{{"mime_type", "image"}}, u"file"_s, {MediaType::file, u"null"_s}, 0, 0},
  };
  for (const Case& c : cases) {
    const MessengerDialogMedia m = MessengerDialogMedia::fromMap(c.item);
    EXPECT_EQ(m.fileType, c.fileType) << c.item.dump();
    EXPECT_EQ(m.mimeType, c.mime) << c.item.dump();
    EXPECT_EQ(m.size, c.size);
    EXPECT_EQ(m.status, c.status);
  }
  // File names arrive percent-encoded and are decoded for display. A stray percent sign that
  // starts no valid escape, as in "100%.pdf", must survive unchanged.
  EXPECT_EQ(MessengerDialogMedia::fromMap({{"file_name", "contract%20v2.pdf"}}).fileName, u"contract v2.pdf"_s);
  EXPECT_EQ(MessengerDialogMedia::fromMap({{"file_name", "100%.pdf"}}).fileName, u"100%.pdf"_s);
  // With only an id given, this exact text also pins the defaults of the other fields, including
  // the "null" subtype.
  EXPECT_EQ(MessengerDialogMedia::fromMap({{"id", "m"}}).toString(),
            u"MessengerDialogChatMedia(id: m, fileName: , fileType: file, mimeType: (file, null), size: 0, status: 0, thumbnail: false)"_s);
}

TEST(MessengerRecords, ErrorsOfMessages) {
  // The server's wording is mapped to an error by matching with case: the last two entries differ
  // only in the first letter, and the lower-case one becomes unknown. Two different wordings share
  // expiredUrl.
  const std::vector<std::pair<const char*, MessengerMessageError>> cases = {
      {"Uploaded file is too big", MessengerMessageError::tooBigFile},
      {"Unsupported media extension error", MessengerMessageError::unsupportedFileExtension},
      {"Media already loaded or timed out", MessengerMessageError::expiredUrl},
      {"Media timed out", MessengerMessageError::expiredUrl},
      {"Error opening file", MessengerMessageError::cantOpen},
      {"error opening file", MessengerMessageError::unknown}};
  for (const auto& [t, e] : cases) EXPECT_EQ(MessengerDialogChatMessage::fromJson(message({{"error", t}})).error, e) << t;
  // A null error means the message has none; it must not turn into the unknown error, which would
  // mark a good message as failed.
  EXPECT_FALSE(MessengerDialogChatMessage::fromJson(message({{"error", nullptr}})).error.has_value());
}

TEST(MessengerRecords, PagesDropSystemMessagesAndSkipABadOne) {
  // Four messages go in and two come out: the system one is dropped, and the one whose timestamp
  // is a plain text is skipped without failing the page. Messages 2 and 3 keep their order.
  const json page = {{"messages", json::array({message({{"system", true}}), message({{"message_id", 2}}),
                                              message({{"timestamp", "now"}}), message({{"message_id", 3}})})},
                     {"client", "maria"}, {"fio", ""}, {"phone", ""}, {"smsNumber", nullptr},
                     {"needIntroduce", true}, {"isLastMessages", false}};
  const MessengerDialogChat chat = MessengerDialogChat::fromJson(page, u"asked"_s);
  // The page carries no dialog id of its own, so the record takes the one passed by the caller.
  EXPECT_EQ(chat.dialogId, u"asked"_s);
  ASSERT_EQ(chat.messages.size(), 2);
  EXPECT_EQ(chat.messages[0].id, u"2"_s);
  EXPECT_EQ(chat.messages[1].id, u"3"_s);
  // With fio and phone empty, the name falls back to the client field. A null smsNumber likewise
  // reads as an empty text.
  EXPECT_EQ(chat.clientName(), u"maria"_s);
  EXPECT_EQ(chat.smsNumber, u""_s);

  // A page holding nothing but system messages is valid and gives an empty list. The smsNumber key
  // is left out here, which is accepted too.
  const json onlySystem = {{"messages", json::array({message({{"system", true}})})}, {"client", ""}, {"fio", ""}, {"phone", ""},
                           {"needIntroduce", false}, {"isLastMessages", true}};
  EXPECT_TRUE(MessengerDialogChat::fromJson(onlySystem, u"d"_s).messages.isEmpty());
}

TEST(MessengerRecords, UpdatingAMediaItemOfAPage) {
  auto withMedia = [](int id, json media) { return message({{"message_id", id}, {"media", media}}); };
  // Item "a" is pending in messages 1 and 3, and message 2 has no media at all, so the update has
  // to pass over a message without a list. Item "b" is already at status 1.
  const json page = {{"messages", json::array({withMedia(1, json::array({{{"id", "a"}, {"status", 0}}})),
                                              message({{"message_id", 2}}),
                                              withMedia(3, json::array({{{"id", "a"}, {"status", 0}}, {{"id", "b"}, {"status", 1}}}))})},
                     {"client", ""}, {"fio", ""}, {"phone", ""}, {"needIntroduce", false}, {"isLastMessages", true}};
  const MessengerDialogChat chat = MessengerDialogChat::fromJson(page, u"d"_s);
  MessengerDialogMedia ready = MessengerDialogMedia::fromMap({{"id", "a"}, {"status", 1}, {"file_name", "x.png"}});
  // The page itself stays as it was; the updated copy comes back in r.dialog, and r.message holds
  // a changed message, or nothing when no item was changed. Both copies of "a" are replaced.
  const DialogUpdateResult r = chat.updateMessageMediaIfNeeded(ready);
  ASSERT_TRUE(r.message.has_value());
  EXPECT_EQ(r.message->id, u"3"_s);  // the later of the two messages that hold it
  EXPECT_EQ(r.dialog.messages[0].media->at(0), ready);
  EXPECT_EQ(r.dialog.messages[2].media->at(0), ready);
  // Already ready: left in place, nothing reported.
  EXPECT_FALSE(chat.updateMessageMediaIfNeeded(MessengerDialogMedia::fromMap({{"id", "b"}, {"status", 1}})).message.has_value());
}

TEST(MessengerRecords, MessageTimesKeepTheServersZone) {
  const auto t = MessengerDialogChatMessage::fromJson(message()).timestamp.toDateTime();
  ASSERT_TRUE(t.isValid());
  EXPECT_EQ(t.toUTC(), QDateTime(QDate(2026, 12, 15), QTime(8, 0), QTimeZone::utc()));  // Kyiv is UTC+2 in December
  // The date is also read with a "T" separator and without a fraction of a second.
  MessengerDialogChatMessageTimestamp utc{u"2026-12-15T10:00:00"_s, 3, u"UTC"_s};
  EXPECT_EQ(utc.toDateTime().toUTC().time(), QTime(10, 0));
  // The zone may be an offset instead of a name: 10:00 at +03:00 is 07:00 UTC.
  MessengerDialogChatMessageTimestamp offset{u"2026-12-15 10:00:00"_s, 1, u"+03:00"_s};
  EXPECT_EQ(offset.toDateTime().toUTC().time(), QTime(7, 0));
  // An unreadable date gives an invalid QDateTime and no exception, so callers have to check
  // isValid() before using it.
  MessengerDialogChatMessageTimestamp broken{u"yesterday"_s, 3, u"UTC"_s};
  EXPECT_FALSE(broken.toDateTime().isValid());
}

TEST(MessengerRecords, EchoTemplate) {
  // A local echo needs its own id before the server assigns one, so two templates made in a row
  // must differ.
  const MessengerDialogChatMessage a = MessengerDialogChatMessage::template_();
  const MessengerDialogChatMessage b = MessengerDialogChatMessage::template_();
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.direction, MessengerDialogChatMessageDirection::fromManager);
  EXPECT_TRUE(a.text.isEmpty());
  EXPECT_FALSE(a.media.has_value());
  // The zone is kept in a separate field, so the date text carries no UTC suffix, yet it must
  // still convert to a valid time.
  EXPECT_FALSE(a.timestamp.date.contains(u'Z'));
  EXPECT_TRUE(a.timestamp.toDateTime().isValid());
  // The session id does not take part in equality; none counts as an empty media list.
  MessengerDialogChatMessage c = a;
  c.dialogSessionId = u"s"_s;
  c.media = QList<MessengerDialogMedia>{};
  EXPECT_EQ(a, c);
}

TEST(MessengerRecords, TemplatesSendersAndServerEvents) {
  EXPECT_EQ(DialogTemplateResponse::fromJson(json::object()), DialogTemplateResponse::empty());
  // The languages keep the order of the JSON object: "uk" stays before "en", which sorting by key
  // would reverse. A null template name is read as no value.
  const DialogTemplateResponse r = DialogTemplateResponse::fromJson(
      {{"templates", json::array({{{"id", "t"}, {"name", nullptr}, {"texts", json::array({{{"language", "en"}, {"text", "Hi"}, {"default", true}}})}}})},
       {"languagesList", {{"uk", "Українська"}, {"en", "English"}}}});
  // The object form: the codes filter the texts, the names are shown.
  EXPECT_EQ(r.languagesList, (QStringList{u"uk"_s, u"en"_s}));
  EXPECT_EQ(r.languageNames, (QStringList{u"Українська"_s, u"English"_s}));
  // In the array form there are no display names, so the codes serve as names too.
  const DialogTemplateResponse codes = DialogTemplateResponse::fromJson({{"templates", json::array()}, {"languagesList", {"uk", "en"}}});
  EXPECT_EQ(codes.languagesList, (QStringList{u"uk"_s, u"en"_s}));
  EXPECT_EQ(codes.languageNames, codes.languagesList);
  EXPECT_FALSE(r.templates[0].name.has_value());
  EXPECT_TRUE(r.templates[0].texts[0].isDefault);

  // Bulgarian has no text of its own and gets the English one, while a language outside the known
  // set throws, so a caller cannot pass an arbitrary language name.
  EXPECT_EQ(RequestPhoneNumberOptions::getMessage(u"Bulgarian"_s), RequestPhoneNumberOptions::getMessage(u"English"_s));
  EXPECT_THROW(RequestPhoneNumberOptions::getMessage(u"Polish"_s), std::invalid_argument);

  // A pushed chat message follows the page rules: the system entry is dropped and a numeric 0
  // means the manager.
  const MessengerWSSDialogChat chat = MessengerWSSDialogChat::fromJson(
      {{"dialog_id", "d"}, {"lastMessage", json::array({message({{"system", true}}), message({{"direction", 0}})})}, {"client", "c"}});
  ASSERT_EQ(chat.lastMessage.size(), 1);
  EXPECT_EQ(chat.lastMessage[0].direction, MessengerDialogChatMessageDirection::fromManager);
  EXPECT_THROW(MessengerWSSDialogChat::fromJson({{"dialog_id", "d"}, {"lastMessage", json::array()}}), std::exception);

  const MessengerWSSMediaUploaded up = MessengerWSSMediaUploaded::fromJson(
      {{"id", "m"}, {"dialog_id", "d"}, {"eventid", "message_media_uploaded"}, {"type", "image"},
       {"meta", {{"file_name", "a%20b.png"}, {"size", 5}, {"mime_type", "image/png"}, {"thumbnail", false}}}});
  const MessengerDialogMedia item = MessengerDialogMedia::fromMediaEvent(up);
  EXPECT_EQ(item.fileName, u"a b.png"_s);
  // The event has no status field; the item made from it gets 1, the value that counts as ready,
  // so it can replace a pending item in updateMessageMediaIfNeeded().
  EXPECT_EQ(item.status, 1);
  EXPECT_EQ(item.mimeType, (MimeRecord{MediaType::image, u"png"_s}));
}

TEST(SmsCounter, PartsOfGsmAndUnicodeTexts) {
  const SMSCountService sms;
  struct Case {
    QString text;
    int count, parts;
    bool exceeded;
  };
  const QString cyr = u"ж"_s;
  // A single GSM text holds 160 units, and parts of a longer one hold 153: 918 = 6 * 153 still
  // fits six parts, 919 needs a seventh and exceeds the limit. Other texts hold 70, then 67 per
  // part: 402 = 6 * 67. The euro sign and brackets count two in a GSM text, so 159 letters and a
  // euro sign make 161 units and two parts.
  const std::vector<Case> cases = {
      {u""_s, 0, 0, false},
      {QString(160, u'a'), 160, 1, false},
      {QString(161, u'a'), 161, 2, false},
      {QString(918, u'a'), 918, 6, false},
      {QString(919, u'a'), 919, 7, true},
      {QString(159, u'a') + u"€"_s, 161, 2, false},
      {u"[]"_s, 4, 1, false},
      {cyr.repeated(70), 70, 1, false},
      {cyr.repeated(71), 71, 2, false},
      {cyr.repeated(402), 402, 6, false},
      {cyr.repeated(403), 403, 7, true},
      {cyr + u"["_s, 2, 1, false},          // "[" counts 1 in a non-GSM text
      {u"hi 😀"_s, 5, 1, false},           // an emoji is two code units and not GSM
      {u"a\tb"_s, 3, 1, false},            // tab: not GSM
      {u"a\fb"_s, 3, 1, false},            // form feed: not among the extension characters
      {u"\n\r\n"_s, 3, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sms.textCount(c.text), c.count) << c.text.left(20).toStdString();
    EXPECT_EQ(sms.smsCount(c.text), c.parts) << c.text.left(20).toStdString();
    EXPECT_EQ(sms.isSmsLimitExceeded(c.text), c.exceeded) << c.text.left(20).toStdString();
  }
  // The extension characters are accepted as text, but the escape character that introduces them
  // in the GSM encoding is not.
  EXPECT_TRUE(sms._isGsmCompatible(u"@£$¥ ÄÖÑÜ§¿^{}\\[~]|€"_s));
  EXPECT_FALSE(sms._isGsmCompatible(u"\u001b"_s));
}

TEST(ChatRecords, MediaRenderingEqualityAndJson) {
  const ChatMedia gif = ChatMedia::gif(u"https://x.test/a.gif"_s);
  EXPECT_EQ(gif.fileName, u"GIF"_s);
  EXPECT_EQ(gif.type, MediaType::image);
  EXPECT_TRUE(gif.isRenderImage());
  // These are image formats that are not drawn inline, and the upper-case name shows that the
  // check ignores case. A name without an extension, "ab" below, still counts as drawable.
  for (const char* name : {"logo.SVG", "scan.tiff"}) {
    ChatMedia m;
    m.fileName = QString::fromLatin1(name);
    EXPECT_FALSE(m.isRenderImage()) << name;
  }
  for (const char* name : {"photo.jpeg", "ab"}) {
    ChatMedia m;
    m.fileName = QString::fromLatin1(name);
    EXPECT_TRUE(m.isRenderImage()) << name;
  }
  ChatMedia a = gif, b = gif;
  // Custom properties are left out of equality, while upload progress takes part in it, so a
  // progress step makes the item compare as changed.
  b.customProperties = QVariantMap{{u"x"_s, 1}};
  EXPECT_EQ(a, b);
  b.progress = 0.5;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.toJson()["type"], "MediaType.image");

  auto user = std::make_shared<const ChatUser>(ChatUser{u"u1"_s, {}, {}, u"Olena"_s, {}});
  ChatMessage msg;
  msg.user = user;
  // The zone is two hours east of UTC, so 10:00 is written as 08:00 with milliseconds and a "Z".
  msg.createdAt = QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(7200));
  const json j = msg.toJson();
  EXPECT_EQ(j["createdAt"], "2026-12-15T08:00:00.000Z");
  // The key order of the JSON is part of what is checked, which works because this json type keeps
  // insertion order.
  EXPECT_EQ(j.begin().key(), "user");
  EXPECT_TRUE(j["replyTo"].is_null());
  // Users compare by identity.
  ChatMessage other = msg;
  other.user = std::make_shared<const ChatUser>(*user);
  EXPECT_NE(msg, other);
}

TEST(PickedFiles, KindsByExtension) {
  struct Case {
    const char* name;
    QString ext;
    MediaType type;
    bool render;
    int icon;
  };
  // The extension is the lower-cased part after the last dot, "gz" for "archive.tar.gz"; without a
  // dot the whole name is taken, "readme". The icon follows the media type, not whether the
  // picture can be drawn: the svg shares its icon with the jpg although only the jpg is rendered.
  const std::vector<Case> cases = {
      {"Photo.JPG", u"jpg"_s, MediaType::image, true, 59397}, {"archive.tar.gz", u"gz"_s, MediaType::file, false, 59409},
      {"README", u"readme"_s, MediaType::file, false, 59409}, {"logo.svg", u"svg"_s, MediaType::image, false, 59397},
      {"song.mp3", u"mp3"_s, MediaType::audio, false, 59393}, {"clip.MOV", u"mov"_s, MediaType::video, false, 59399}};
  for (const Case& c : cases) {
    const QString n = QString::fromLatin1(c.name);
    EXPECT_EQ(PlatformFileExtension::extension(n), c.ext) << c.name;
    EXPECT_EQ(PlatformFileExtension::mediaType(n), c.type) << c.name;
    EXPECT_EQ(PlatformFileExtension::isRenderImage(n), c.render) << c.name;
    EXPECT_EQ(PlatformFileExtension::iconCodePoint(n), c.icon) << c.name;
  }
}
