#pragma once
// The records of the chat panel: who wrote, what was written and attached,
// and the panel's option records. The panel knows nothing of the messenger;
// callers keep their own data in the custom properties.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

enum class MediaType { image, video, audio, text, file };
QString mediaTypeName(MediaType type);  // "image", "video", ...

enum class SeparatorFrequency { days, hours };
enum class ParsedType { EMAIL, PHONE, URL };

// A media kind with its subtype, as a mime type splits ("image/png" → image, "png").
struct MimeRecord {
  MediaType kind = MediaType::file;
  QString subtype = QStringLiteral("null");
  bool operator==(const MimeRecord&) const = default;
};

// Values of custom properties as JSON (texts, numbers, flags, maps, lists and
// any type with a converter to a map).
nlohmann::ordered_json variantToJson(const QVariant& value);

// Compared by identity: two users are the same user only as the same object.
struct ChatUser {
  QString id;
  std::optional<QString> profileImage;
  std::optional<QVariantMap> customProperties;
  std::optional<QString> firstName;
  std::optional<QString> lastName;

  QString getFullName() const { return firstName.value_or(QString()); }
  nlohmann::ordered_json toJson() const;
};
using ChatUserPtr = std::shared_ptr<const ChatUser>;

struct ChatMedia {
  std::optional<QString> url;
  QString fileName;
  MediaType type = MediaType::file;
  bool isUploading = false;
  std::optional<QDateTime> uploadedDate;
  std::optional<QVariantMap> customProperties;  // not compared
  std::optional<bool> needDownload;
  std::optional<QString> sizeText;
  std::optional<QString> statusText;
  std::optional<double> progress;
  std::optional<MimeRecord> mimeType;
  std::optional<QString> error;
  std::optional<bool> isProcessing;
  std::optional<bool> isLottie;

  static ChatMedia gif(const QString& url);
  // Pictures the panel draws itself; vector and layered formats are shown as files.
  bool isRenderImage() const;
  nlohmann::ordered_json toJson() const;
  bool operator==(const ChatMedia& o) const;
};

struct ChatMessage {
  QString text;
  ChatUserPtr user;
  std::optional<QList<ChatMedia>> medias;
  std::optional<QVariantMap> customProperties;
  QDateTime createdAt;
  std::optional<QVariantList> mentions;

  nlohmann::ordered_json toJson() const;
  // Users compare by identity, the rest by value.
  bool operator==(const ChatMessage& o) const;
};

// --- Option records (a null field: the documented default applies) ---

struct MessageListOptions {
  SeparatorFrequency separatorFrequency = SeparatorFrequency::days;
  QObject* scrollController = nullptr;
  QObject* loadEarlierIndicator = nullptr;
  std::function<void()> onLoadEarlier;
};

struct MessageOptions {
  bool showTime = true;
  bool showAvatars = true;
  bool showUserNames = true;
  std::optional<QColor> ownTimeColor;
  std::optional<QColor> timeColor;
  QMargins bubblePadding{11, 11, 11, 11};
  std::optional<double> maxBubbleWidth;
  std::function<QVariantMap(const ChatMessage*, const ChatMessage* previous, const ChatMessage* next)>
      bubbleDecorationBuilder;
  std::function<void(const ChatMedia&)> onTapMedia;
  double bubbleRadius = 18;

  // The time colour of own messages: ownTimeColor, else the own text colour.
  QColor currentUserTimeTextColor(const QColor& currentUserTextColor) const {
    return ownTimeColor.value_or(currentUserTextColor);
  }
};

struct InputOptions {
  QObject* textController = nullptr;
  QObject* focusNode = nullptr;
  bool alwaysShowSend = false;
  bool sendOnEnter = false;
  std::function<QObject*(std::function<void()> send)> sendButtonBuilder;
  std::optional<QVariantMap> inputDecoration;
  std::optional<QVariantMap> inputTextStyle;
  Qt::LayoutDirection textDirection = Qt::LeftToRight;
  int textCapitalization = 0;  // none
  int maxLines = 5;
  std::optional<QList<QObject*>> leading;
  std::optional<QList<QObject*>> trailing;
  bool trailingBeforeSend = true;
  std::optional<QVariantMap> toolbarDecoration;
  std::optional<QMargins> toolbarPadding;
};
