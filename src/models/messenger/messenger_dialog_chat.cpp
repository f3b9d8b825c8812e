/*
 * Turns the service's chat JSON and upload events into message records, and applies finished
 * uploads to an open chat. MessengerDialogChat::fromJson hands its list to readMessages, which
 * parses message by message, each with its timestamp, media and error. Changes are made on copies:
 * updateMessageMediaIfNeeded returns a new chat, so the caller has to store the result. Media
 * status 1 marks an item as done: the upload event sets it, and an item that has it is not
 * replaced.
 */
#include "models/messenger/messenger_dialog_chat.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include "app/app_logs.h"
#include "i18n/i18n.h"
#include "models/messenger/messenger_json.h"
#include "models/messenger_wss_events.h"
#include "services/uri_helper.h"

using Json = nlohmann::ordered_json;
namespace mj = messenger_json;

namespace {
// The constant exists for its initialiser, which registers the conversion when the program loads.
// From then on a QVariant holding a MessengerDialogMedia can be turned into a QVariantMap.
const bool kMediaConverter = [] {
  return QMetaType::registerConverter<MessengerDialogMedia, QVariantMap>(&MessengerDialogMedia::toVariantMap);
}();
}  // namespace

MessengerDialogChatMessageDirection directionFromJson(const Json& v) {
  // The service's 0 may come as text or as an integer. Everything else, null and 1 included,
  // counts as the client.
  const bool manager = (v.is_string() && v.get<std::string>() == "0") ||
                       (v.is_number_integer() && v.get<qint64>() == 0);
  return manager ? MessengerDialogChatMessageDirection::fromManager : MessengerDialogChatMessageDirection::fromClient;
}

MessengerMessageError messengerMessageErrorFromMessage(const QString& t) {
  if (t == u"Uploaded file is too big") return MessengerMessageError::tooBigFile;
  if (t == u"Unsupported media extension error") return MessengerMessageError::unsupportedFileExtension;
  if (t == u"Media already loaded or timed out" || t == u"Media timed out") return MessengerMessageError::expiredUrl;
  if (t == u"Error opening file") return MessengerMessageError::cantOpen;
  return MessengerMessageError::unknown;
}

QString messengerMessageErrorName(MessengerMessageError e) {
  switch (e) {
    case MessengerMessageError::unsupportedFileExtension: return QStringLiteral("unsupportedFileExtension");
    case MessengerMessageError::tooBigFile: return QStringLiteral("tooBigFile");
    case MessengerMessageError::cantOpen: return QStringLiteral("cantOpen");
    case MessengerMessageError::expiredUrl: return QStringLiteral("expiredUrl");
    case MessengerMessageError::unknown: return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

QString notTextMessage() { return VX_TR("This is not text message"); }

// --- MessengerDialogMedia ---

MimeRecord MessengerDialogMedia::parseMimeType(const QString& value) {
  // "image/png" gives image and png, "application/pdf" gives file and pdf. Text without a slash is
  // logged and gives the default record; parts after a second slash are dropped.
  const QStringList parts = value.split(u'/');
  if (parts.size() < 2) {
    AppLogs::e("MessengerDialogChatMedia", QStringLiteral("_parseMimeType"));
    return MimeRecord{};
  }
  MediaType kind = MediaType::file;
  if (parts[0] == u"image") kind = MediaType::image;
  else if (parts[0] == u"video") kind = MediaType::video;
  else if (parts[0] == u"audio") kind = MediaType::audio;
  else if (parts[0] == u"text") kind = MediaType::text;
  return MimeRecord{kind, parts[1]};
}

MessengerDialogMedia MessengerDialogMedia::fromMap(const Json& map) {
  mj::object(map);
  MessengerDialogMedia m;
  m.id = mj::textOrEmpty(map, "id");
  const Json& name = mj::at(map, "file_name");
  if (!name.is_null()) {
    if (!name.is_string()) mj::mismatch(name, "String?");
    m.fileName = UriHelper::safeDecodeUri(QString::fromStdString(name.get<std::string>()));
  }
  const Json& type = mj::at(map, "file_type");
  if (!type.is_null()) {
    if (!type.is_string()) mj::mismatch(type, "String?");
    m.fileType = QString::fromStdString(type.get<std::string>());
  }
  // A GIF sent as a plain file is treated as an image: "Cat.GIF" with type "file" becomes "image".
  // Both fields must be read before this line.
  if (m.fileType == u"file" && m.fileName.toLower().endsWith(QStringLiteral(".gif"))) m.fileType = QStringLiteral("image");
  const Json& mime = mj::at(map, "mime_type");
  // Null gives the default record without the log entry parseMimeType would write.
  if (mime.is_null()) {
    m.mimeType = MimeRecord{};
  } else {
    if (!mime.is_string()) mj::mismatch(mime, "String?");
    m.mimeType = parseMimeType(QString::fromStdString(mime.get<std::string>()));
  }
  m.size = mj::numberOr0(map, "size");
  m.status = mj::numberOr0(map, "status");
  m.thumbnail = mj::flagOr(map, "thumbnail", false);
  return m;
}

MessengerDialogMedia MessengerDialogMedia::fromMediaEvent(const MessengerWSSMediaUploaded& e) {
  MessengerDialogMedia m;
  m.id = e.id;
  m.fileName = e.fileName;
  m.fileType = e.type;
  m.mimeType = parseMimeType(e.mimeType);
  m.size = e.size;
  m.thumbnail = e.thumbnail;
  // Status 1 makes the item final: updateMessageMediaIfNeeded will not replace it again.
  m.status = 1;
  return m;
}

// Writes the keys fromMap reads. The MIME type is rebuilt from the parsed pair, so top-level types
// that parsing folded into file can no longer be told apart.
Json MessengerDialogMedia::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["file_name"] = fileName.toStdString();
  j["file_type"] = fileType.toStdString();
  j["mime_type"] = (mediaTypeName(mimeType.kind) + u'/' + mimeType.subtype).toStdString();
  j["size"] = size;
  j["status"] = status;
  j["thumbnail"] = thumbnail;
  return j;
}

// Used by the converter registered above; the keys match those of toJson and must change together
// with them.
QVariantMap MessengerDialogMedia::toVariantMap() const {
  return {{QStringLiteral("id"), id},           {QStringLiteral("file_name"), fileName},
          {QStringLiteral("file_type"), fileType},
          {QStringLiteral("mime_type"), mediaTypeName(mimeType.kind) + u'/' + mimeType.subtype},
          {QStringLiteral("size"), size},       {QStringLiteral("status"), status},
          {QStringLiteral("thumbnail"), thumbnail}};
}

QString MessengerDialogMedia::toString() const {
  return QStringLiteral("MessengerDialogChatMedia(id: %1, fileName: %2, fileType: %3, mimeType: (%4, %5), size: %6, "
                        "status: %7, thumbnail: %8)")
      .arg(id, fileName, fileType, mediaTypeName(mimeType.kind), mimeType.subtype)
      .arg(size)
      .arg(status)
      .arg(thumbnail ? QStringLiteral("true") : QStringLiteral("false"));
}

// --- Timestamp ---

MessengerDialogChatMessageTimestamp MessengerDialogChatMessageTimestamp::fromJson(const Json& j) {
  mj::object(j);
  return {mj::text(j, "date"), mj::whole(j, "timezone_type"), mj::text(j, "timezone")};
}

// An offset inside the text wins over the timezone member, and UTC is the last resort. Text that
// does not fit the pattern gives an invalid QDateTime, which callers have to test for.
QDateTime MessengerDialogChatMessageTimestamp::toDateTime() const {
  // "2026-12-15 10:00:00.000000" or ISO text; fractions beyond milliseconds are cut.
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2}(?::\\d{2})?)(?:[.,](\\d{1,9}))?(Z|[+-]\\d{2}:?\\d{2})?$"));
  const auto m = re.match(date.trimmed());
  if (!m.hasMatch()) return {};
  QString iso = m.captured(1) + u'T' + m.captured(2);
  // "10:00" has five characters and no seconds, which are added here.
  if (m.captured(2).size() == 5) iso += QStringLiteral(":00");
  const QString frac = m.captured(3);
  // Padding before cutting gives three digits in each case: "5" becomes "500", "123456" becomes
  // "123".
  if (!frac.isEmpty()) iso += u'.' + (frac + QStringLiteral("00")).left(3);
  QDateTime local = QDateTime::fromString(iso, Qt::ISODateWithMs);
  // The pattern checks digits, not ranges: "2026-13-01 10:00" matches it and is refused here.
  if (!local.isValid()) return {};
  QTimeZone zone;
  const QString designator = m.captured(4);
  if (designator == u"Z") {
    zone = QTimeZone::utc();
  } else if (!designator.isEmpty()) {
    zone = QTimeZone((QStringLiteral("UTC") + designator).toLatin1());
  } else if (!timezone.isEmpty()) {
    QString tz = timezone;
    // Qt names fixed offsets like "UTC+02:00", so a bare "+02:00" needs the prefix.
    if (tz.startsWith(u'+') || tz.startsWith(u'-')) tz = QStringLiteral("UTC") + tz;
    zone = QTimeZone(tz.toLatin1());
    if (!zone.isValid() && (tz == u"UTC" || tz == u"Z" || tz == u"GMT")) zone = QTimeZone::utc();
  }
  // Also reached with no designator and no timezone, as a default QTimeZone is invalid.
  if (!zone.isValid()) zone = QTimeZone::utc();
  // The clock reading is placed in the zone, not converted to it: 10:00 with +02:00 is 08:00 UTC.
  return QDateTime(local.date(), local.time(), zone);
}

// --- MessengerDialogChatMessage ---

MessengerDialogChatMessage MessengerDialogChatMessage::fromJson(const Json& j) {
  mj::object(j);
  MessengerDialogChatMessage m;
  m.id = mj::asText(mj::at(j, "message_id"));
  const Json& text = mj::at(j, "text");
  // Needed before the text, whose fallback depends on it. An empty array counts as media; null
  // does not.
  const bool hasMedia = !mj::at(j, "media").is_null();
  // Read in place: a customer's text may be a megabyte.
  if (text.is_string() && !text.get_ref<const std::string&>().empty()) {
    m.text = QString::fromStdString(text.get_ref<const std::string&>());
  } else if (!text.is_null() && !text.is_string()) {
    mj::mismatch(text, "String?");
  } else {
    // A message of media alone keeps an empty text; without media, null or "" becomes the
    // placeholder.
    m.text = hasMedia ? QString() : notTextMessage();
  }
  m.system = mj::flag(j, "system");
  m.timestamp = MessengerDialogChatMessageTimestamp::fromJson(mj::at(j, "timestamp"));
  m.direction = directionFromJson(mj::at(j, "direction"));
  m.dialogSessionId = mj::textOrEmpty(j, "dialog_session_id");
  if (hasMedia) {
    QList<MessengerDialogMedia> media;
    for (const Json& item : mj::list(mj::at(j, "media"))) media << MessengerDialogMedia::fromMap(item);
    m.media = media;
  }
  const Json& error = mj::at(j, "error");
  if (!error.is_null()) {
    if (!error.is_string()) mj::mismatch(error, "String?");
    m.error = messengerMessageErrorFromMessage(QString::fromStdString(error.get<std::string>()));
  }
  return m;
}

MessengerDialogChatMessage MessengerDialogChatMessage::template_() {
  MessengerDialogChatMessage m;
  m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  m.system = false;
  m.direction = MessengerDialogChatMessageDirection::fromManager;
  const QDateTime now = QDateTime::currentDateTime();
  // This form is one toDateTime reads, with the system zone taken from the timezone member.
  m.timestamp.date = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  m.timestamp.timezoneType = now.offsetFromUtc() / 3600;
  m.timestamp.timezone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
  return m;
}

// None keeps the old value; to drop the media pass an empty list, which operator== treats like
// none.
MessengerDialogChatMessage MessengerDialogChatMessage::copyWith(std::optional<QString> text,
                                                                std::optional<QList<MessengerDialogMedia>> media) const {
  MessengerDialogChatMessage m = *this;
  if (text) m.text = *text;
  if (media) m.media = *media;
  return m;
}

// No media equals an empty list, but no error differs from unknown: the names compared are "" and
// "unknown". dialogSessionId takes no part.
bool MessengerDialogChatMessage::operator==(const MessengerDialogChatMessage& o) const {
  return id == o.id && text == o.text && system == o.system && timestamp == o.timestamp && direction == o.direction &&
         media.value_or(QList<MessengerDialogMedia>{}) == o.media.value_or(QList<MessengerDialogMedia>{}) &&
         (error ? messengerMessageErrorName(*error) : QString()) == (o.error ? messengerMessageErrorName(*o.error) : QString());
}

QList<MessengerDialogChatMessage> readMessages(const Json& list, const char* tag) {
  QList<MessengerDialogChatMessage> out;
  // The try sits inside the loop, so a failure costs one message. System messages are dropped too:
  // three items with one malformed and one system give a list of one.
  for (const Json& item : mj::list(list)) {
    try {
      MessengerDialogChatMessage m = MessengerDialogChatMessage::fromJson(item);
      if (!m.system) out << std::move(m);
    } catch (...) {
      // One bad message must not hide the rest of the dialog.
      AppLogs::eCurrent(tag ? tag : "MessengerDialogChatMessage", QStringLiteral("skipped a malformed message"));
    }
  }
  return out;
}

// --- MessengerDialogChat ---

MessengerDialogChat MessengerDialogChat::fromJson(const Json& j, const QString& dialogId) {
  mj::object(j);
  MessengerDialogChat c;
  // The id comes from the caller and is not read from the answer.
  c.dialogId = dialogId;
  c.messages = readMessages(mj::at(j, "messages"), "MessengerDialogChat");
  c.client = mj::text(j, "client");
  c.fio = mj::text(j, "fio");
  c.phone = mj::text(j, "phone");
  c.smsNumber = mj::textOrEmpty(j, "smsNumber");
  c.needIntroduce = mj::flag(j, "needIntroduce");
  c.isLastMessages = mj::flag(j, "isLastMessages");
  return c;
}

MessengerDialogChat MessengerDialogChat::copyWith(std::optional<QList<MessengerDialogChatMessage>> messages,
                                                  std::optional<QString> fio, std::optional<QString> phone,
                                                  std::optional<bool> isLastMessages) const {
  MessengerDialogChat c = *this;
  if (messages) c.messages = *messages;
  if (fio) c.fio = *fio;
  if (phone) c.phone = *phone;
  if (isLastMessages) c.isLastMessages = *isLastMessages;
  return c;
}

// Each item with the same id that is not yet done is replaced. With an item of status 0, media of
// status 1 takes its place and the message is reported; a repeat finds status 1 and reports none.
DialogUpdateResult MessengerDialogChat::updateMessageMediaIfNeeded(const MessengerDialogMedia& media) const {
  QList<MessengerDialogChatMessage> rebuilt;
  rebuilt.reserve(messages.size());
  std::optional<MessengerDialogChatMessage> changed;
  for (const MessengerDialogChatMessage& m : messages) {
    if (!m.media) {
      rebuilt << m;
      continue;
    }
    QList<MessengerDialogMedia> items;
    bool replaced = false;
    for (const MessengerDialogMedia& item : *m.media) {
      if (item.id == media.id && item.status != 1) {
        items << media;
        replaced = true;
      } else {
        items << item;
      }
    }
    MessengerDialogChatMessage next = m.copyWith(std::nullopt, items);
    // With the id in several messages each is rebuilt, and the last one is reported.
    if (replaced) changed = next;
    rebuilt << next;
  }
  return DialogUpdateResult{copyWith(rebuilt, std::nullopt, std::nullopt, std::nullopt), changed};
}
