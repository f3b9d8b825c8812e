#include "zori_chat/models/chat_models.h"

#include <QTimeZone>

using Json = nlohmann::ordered_json;

QString mediaTypeName(MediaType type) {
  switch (type) {
    case MediaType::image: return QStringLiteral("image");
    case MediaType::video: return QStringLiteral("video");
    case MediaType::audio: return QStringLiteral("audio");
    case MediaType::text: return QStringLiteral("text");
    case MediaType::file: return QStringLiteral("file");
  }
  return QStringLiteral("file");
}

Json variantToJson(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QString: return v.toString().toStdString();
    case QMetaType::QVariantList: {
      Json out = Json::array();
      for (const QVariant& x : v.toList()) out.push_back(variantToJson(x));
      return out;
    }
    default: break;
  }
  if (v.canConvert<QVariantMap>()) {
    Json out = Json::object();
    const QVariantMap m = v.toMap();
    for (auto it = m.begin(); it != m.end(); ++it) out[it.key().toStdString()] = variantToJson(it.value());
    return out;
  }
  return v.toString().toStdString();
}

namespace {
Json optText(const std::optional<QString>& t) { return t ? Json(t->toStdString()) : Json(); }
Json optMap(const std::optional<QVariantMap>& m) { return m ? variantToJson(QVariant(*m)) : Json(); }
}  // namespace

Json ChatUser::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["profileImage"] = optText(profileImage);
  j["firstName"] = optText(firstName);
  j["lastName"] = optText(lastName);
  j["customProperties"] = optMap(customProperties);
  return j;
}

ChatMedia ChatMedia::gif(const QString& url) {
  ChatMedia m;
  // An address written without its scheme is a web address (fetched over
  // https), never a local path; the text as written stays for its link.
  const bool web = url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                   url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
  m.url = web ? url : QStringLiteral("https://") + url;
  if (!web) m.customProperties = QVariantMap{{QStringLiteral("text"), url}};
  m.fileName = QStringLiteral("GIF");
  m.type = MediaType::image;
  m.isUploading = false;
  return m;
}

bool ChatMedia::isRenderImage() const {
  const QString n = fileName.toLower();
  for (const char* ext : {"svg", "ico", "psd", "tiff"})
    if (n.endsWith(QLatin1String(ext))) return false;
  return true;
}

Json ChatMedia::toJson() const {
  Json j = Json::object();
  j["url"] = optText(url);
  j["type"] = ("MediaType." + mediaTypeName(type)).toStdString();
  j["fileName"] = fileName.toStdString();
  j["isUploading"] = isUploading;
  j["uploadedDate"] = nullptr;
  j["customProperties"] = optMap(customProperties);
  return j;
}

bool ChatMedia::operator==(const ChatMedia& o) const {
  return url == o.url && fileName == o.fileName && type == o.type && isUploading == o.isUploading &&
         uploadedDate == o.uploadedDate && needDownload == o.needDownload && sizeText == o.sizeText &&
         statusText == o.statusText && progress == o.progress && mimeType == o.mimeType && error == o.error &&
         isProcessing == o.isProcessing && isLottie == o.isLottie;
}

Json ChatMessage::toJson() const {
  Json j = Json::object();
  j["user"] = user ? user->toJson() : Json();
  j["createdAt"] = createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
  j["text"] = text.toStdString();
  if (medias) {
    Json list = Json::array();
    for (const ChatMedia& m : *medias) list.push_back(m.toJson());
    j["medias"] = list;
  } else {
    j["medias"] = nullptr;
  }
  j["quickReplies"] = nullptr;
  j["customProperties"] = optMap(customProperties);
  j["mentions"] = mentions ? variantToJson(QVariant(*mentions)) : Json();
  j["replyTo"] = nullptr;
  return j;
}

bool ChatMessage::operator==(const ChatMessage& o) const {
  return user == o.user && createdAt == o.createdAt && text == o.text && medias == o.medias &&
         customProperties == o.customProperties;
}
