/*
 * Reads dialogs, templates and SMS records from the service's JSON and holds the attachment rules
 * of each messenger channel. A channel name becomes an enum value, which selects size limits and
 * an extension set; the picker title is built from those same limits, so what the user reads
 * follows what limitsOf returns. The fromJson functions fill a record member by member, the
 * template response through nested records.
 */
#include "models/messenger/messenger_dialog.h"

#include <stdexcept>

#include "i18n/i18n.h"
#include "models/messenger/messenger_json.h"
#include "services/size_helper.h"
#include "services/transformer_helper.h"

using Json = nlohmann::ordered_json;
namespace mj = messenger_json;

// The media kinds the service names in "lastMessageMediaType", which the dialog rows translate.
[[maybe_unused]] static const QStringList kLastMessageMediaKeys{VX_KEY("Photo")};

// The enum name and the service's name differ for one channel: "facebookMessenger" gives
// messenger, while "messenger" gives unknown. Provider names such as "telnyx" also give unknown,
// so SMS dialogs are recognised through smsIntegrationNames() instead.
MessengerIntegrations messengerIntegrationFromString(const QString& n) {
  if (n == u"telegram") return MessengerIntegrations::telegram;
  if (n == u"viber") return MessengerIntegrations::viber;
  if (n == u"facebookMessenger") return MessengerIntegrations::messenger;
  if (n == u"chat") return MessengerIntegrations::chat;
  if (n == u"sms") return MessengerIntegrations::sms;
  return MessengerIntegrations::unknown;
}

const QStringList& smsIntegrationNames() {
  static const QStringList names{QStringLiteral("telnyx"), QStringLiteral("peoplefone"), QStringLiteral("didww"),
                                 QStringLiteral("turbosms")};
  return names;
}

const QList<QPair<MediaType, QStringList>>& broadExtensionSet() {
  static const QList<QPair<MediaType, QStringList>> set{
      {MediaType::image, {"jpg", "jpeg", "png", "gif", "ico", "svg", "psd", "tiff", "webp", "heic"}},
      {MediaType::audio, {"aac", "ac3", "mp3", "oga", "ogg", "wav", "flac", "wma", "m4a", "aiff"}},
      {MediaType::video, {"avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v"}},
      {MediaType::file, {"pdf", "xls", "xlsx", "doc", "docx", "dot", "dotx", "ppt", "pptx", "rtf", "txt", "log", "csv",
                         "odt", "ods", "odp", "zip", "rar", "tar", "gz", "7z"}}};
  return set;
}

// Against the broad set this one lacks ico, svg and psd, ac3 and wma, the OpenDocument formats and
// the archives; the video kinds are the same.
const QList<QPair<MediaType, QStringList>>& narrowExtensionSet() {
  static const QList<QPair<MediaType, QStringList>> set{
      {MediaType::image, {"jpg", "jpeg", "png", "gif", "tiff", "webp", "heic"}},
      {MediaType::audio, {"aac", "mp3", "oga", "ogg", "wav", "flac", "m4a", "aiff"}},
      {MediaType::video, {"avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v"}},
      {MediaType::file, {"pdf", "xls", "xlsx", "doc", "docx", "dot", "dotx", "ppt", "pptx", "rtf", "txt", "log", "csv"}}};
  return set;
}

namespace {
constexpr qint64 MiB = 1024 * 1024;
struct Limits {
  qint64 image, video, file;
};
Limits limitsOf(MessengerIntegrations c) {
  switch (c) {
    case MessengerIntegrations::telegram: return {5 * MiB, 20 * MiB, 20 * MiB};
    case MessengerIntegrations::viber: return {1 * MiB, 26 * MiB, 49 * MiB};
    case MessengerIntegrations::messenger: return {8 * MiB, 25 * MiB, 25 * MiB};
    case MessengerIntegrations::chat: return {5 * MiB, 20 * MiB, 20 * MiB};
    // Sms and unknown take no attachments: a zero limit here goes with the empty list in
    // allowedExtensions, and the two must stay in step.
    default: return {0, 0, 0};
  }
}
}  // namespace

// Gives bytes. Audio has no limit of its own and shares the file limit, so viber audio may reach
// 49 * 1048576 = 51380224 bytes.
qint64 MessengerIntegrationRules::getSizeLimit(MessengerIntegrations c, MediaType t) {
  const Limits l = limitsOf(c);
  switch (t) {
    case MediaType::image: return l.image;
    case MediaType::video: return l.video;
    case MediaType::audio:
    case MediaType::file: return l.file;
    case MediaType::text: return 0;
  }
  return 0;
}

QString MessengerIntegrationRules::getReadableSizeLimit(MessengerIntegrations c, MediaType t) {
  if (t == MediaType::text) return SizeHelper::withUnit(QStringLiteral("0"), VX_TR("B"));
  // The division is exact because the limits are whole MiB: 26 * MiB gives "26". A limit of 1.5
  // MiB would be shown as 1.
  return SizeHelper::withUnit(QString::number(getSizeLimit(c, t) / MiB), VX_TR("MB"));
}

QList<QPair<MediaType, QStringList>> MessengerIntegrationRules::allowedExtensions(MessengerIntegrations c) {
  switch (c) {
    case MessengerIntegrations::telegram:
    case MessengerIntegrations::viber:
    case MessengerIntegrations::chat: return broadExtensionSet();
    case MessengerIntegrations::messenger: return narrowExtensionSet();
    default: return {};
  }
}

QStringList MessengerIntegrationRules::allAllowedExtensions(MessengerIntegrations c) {
  QStringList out;
  for (const auto& [kind, exts] : allowedExtensions(c)) out << exts;
  return out;
}

QString MessengerIntegrationRules::pickerTitle(MessengerIntegrations c) {
  QVariantMap args{{QStringLiteral("limit"), QStringLiteral("10")},
                   {QStringLiteral("imageSize"), getReadableSizeLimit(c, MediaType::image)},
                   {QStringLiteral("fileSize"), getReadableSizeLimit(c, MediaType::file)}};
  // Viber is the channel whose video limit (26) differs from its file limit (49), so its text
  // needs a third size.
  if (c == MessengerIntegrations::viber) {
    args[QStringLiteral("videoSize")] = getReadableSizeLimit(c, MediaType::video);
    return i18n::tr(QStringLiteral("Select files viber"), args);
  }
  return i18n::tr(QStringLiteral("Select files"), args);
}

MessengerDialog MessengerDialog::fromJson(const Json& j) {
  mj::object(j);
  MessengerDialog d;
  d.id = mj::text(j, "id");
  d.externalChatId = mj::text(j, "external_chat_id");
  d.userName = mj::text(j, "userName");
  d.integrationName = mj::text(j, "integrationName");
  d.googleClientId = mj::text(j, "googleClientId");
  d.fio = mj::text(j, "fio");
  d.phone = mj::text(j, "phone");
  const Json& last = mj::at(j, "lastMessage");
  // Null is allowed besides a text; any other type is a mismatch.
  if (!last.is_null() && !last.is_string()) mj::mismatch(last, "String?");
  d.lastMessage = last.is_string() ? QString::fromStdString(last.get<std::string>()) : QString();
  // Null and "" both end as the placeholder, so the row has a line to show.
  if (d.lastMessage.isEmpty()) d.lastMessage = notTextMessage();
  d.lastMessageMediaType = mj::optionalText(j, "lastMessageMediaType");
  d.direction = directionFromJson(mj::at(j, "direction"));
  return d;
}

// An SMS dialog goes by its formatted phone even when fio is filled. Otherwise fio wins and
// userName comes last, except that a chat whose userName is "Unknown User" gets a fixed title.
QString MessengerDialog::dialogName() const {
  if (isSmsMessengerDialog()) return TransformerHelper::prettyDirectionTransformer(phone);
  if (isChat() && !fio.isEmpty()) return fio;
  if (isChat() && userName == u"Unknown User") return QStringLiteral("Zavotel Chat");
  if (!fio.isEmpty()) return fio;
  return userName;
}

DialogTemplateText DialogTemplateText::fromJson(const Json& j) {
  return {mj::text(j, "language"), mj::text(j, "text"), mj::flag(j, "default")};
}

DialogTemplate DialogTemplate::fromJson(const Json& j) {
  DialogTemplate t;
  t.id = mj::text(j, "id");
  t.name = mj::optionalText(j, "name");
  for (const Json& x : mj::list(mj::at(j, "texts"))) t.texts << DialogTemplateText::fromJson(x);
  return t;
}

DialogTemplateResponse DialogTemplateResponse::fromJson(const Json& j) {
  mj::object(j);
  DialogTemplateResponse r;
  // An empty object is a valid answer without templates; past this point both members are looked
  // up.
  if (j.empty()) return r;
  for (const Json& x : mj::list(mj::at(j, "templates"))) r.templates << DialogTemplate::fromJson(x);
  const Json& langs = mj::at(j, "languagesList");
  // Both lists are filled in step, so an index means the same language in each: ["en"] gives en
  // and en, {"en": "English"} gives en and English.
  if (langs.is_array()) {
    for (const Json& x : langs) r.languagesList << mj::asText(x);
    r.languageNames = r.languagesList;
  } else if (langs.is_object()) {
    // Code → name: the texts carry the codes, the menu shows the names.
    for (const auto& [k, v] : langs.items()) {
      // ordered_json walks the members in document order, so the menu keeps the service's order.
      r.languagesList << QString::fromStdString(k);
      r.languageNames << mj::asText(v);
    }
  } else {
    mj::mismatch(langs, "List<dynamic>");
  }
  return r;
}

SMSMessengerNumber SMSMessengerNumber::fromJson(const Json& j) { return {mj::text(j, "n_alias"), mj::text(j, "integration")}; }

SMSMessengerIntegration SMSMessengerIntegration::fromJson(const Json& j) {
  return {mj::text(j, "integrationName"), mj::text(j, "botName")};
}

// The options are matched by exact English name; Bulgarian shares the English text, and anything
// else, "" included, throws.
QString RequestPhoneNumberOptions::getMessage(const QString& option) {
  static const QString english = QStringLiteral("Please, press the button in the chat menu to share your contact info");
  if (option == u"English" || option == u"Bulgarian") return english;
  if (option == u"Ukrainian")
    return QStringLiteral("Будь ласка, натисніть на кнопку в меню чату, щоб поділитися вашими контактними даними");
  if (option == u"Russian")
    return QStringLiteral("Пожалуйста, нажмите на кнопку в меню чата, чтобы поделиться вашими контактными данными");
  throw std::invalid_argument(("Unknown option: " + option).toStdString());
}
