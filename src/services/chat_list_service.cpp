/*
 * Keeps two lists for one dialog, both newest first: the messenger's messages, and the rows shown,
 * built from those messages and the media transfer states. New messages and history pages change
 * both lists, publish, and ask the media repository for files; its states come back through
 * _dataHandler(), which rebuilds the rows. Sent texts and files appear at once as local echoes and
 * stand until a rebuild draws on the messages again. Converted rows are cached by message id, and
 * a language change empties that cache.
 */
#include "services/chat_list_service.h"

#include <algorithm>

#include "app/app_logs.h"
#include "base/async.h"
#include "extensions/platform_file_extension.h"
#include "i18n/i18n.h"
#include "services/check_helper.h"
#include "services/size_helper.h"

ChatListService::ChatListService(ChatUserPtr client, QString dialogId, ChatUserPtr manager, MediaRepository& media,
                                 MessengerAPIRepository& messenger)
    : _mediaRepository(media),
      _messengerAPIRepository(messenger),
      _dialogId(std::move(dialogId)),
      _manager(std::move(manager)),
      _client(std::move(client)) {
  // The callbacks hold the flag weakly, so one that is delivered after this object is gone does
  // nothing.
  std::weak_ptr<bool> alive = _alive;
  _mediaSubscription = _mediaRepository.dialogMediaStream(_dialogId, [this, alive](const MediaStreamValues& states) {
    if (alive.lock()) _dataHandler(states);
  });
  _languageConnection = QObject::connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged,
                                         [this, alive] {
                                           if (alive.lock()) retranslate();
                                         });
}

ChatListService::~ChatListService() {
  QObject::disconnect(_languageConnection);
  _mediaSubscription.cancel();
  *_alive = false;
}

void ChatListService::requestChat(const QList<MessengerDialogChatMessage>& messages) {
  AppLogs::d(this, QStringLiteral("requestChat"));
  _messages = messages;
  // Converted before the files are asked for, so the texts show at once and the media follow
  // through the stream.
  _chatMessages = _getChatMessagesList(_messages);
  publish();
  _mediaRepository.requestMediaFiles(_dialogId, messages);
}

void ChatListService::addHistoryChatMessages(const QList<MessengerDialogChatMessage>& page) {
  AppLogs::d(this, QStringLiteral("addHistoryChatMessages"));
  _messages << page;
  // Only the page is converted and appended, which leaves the rows already shown, echoes included,
  // untouched.
  _chatMessages << _getChatMessagesList(page);
  publish();
  _mediaRepository.requestMediaFiles(_dialogId, page);
}

void ChatListService::onRecieveNewMessage(const MessengerDialogChatMessage& message) {
  AppLogs::d(this, QStringLiteral("onRecieveNewMessage"));
  _messages.prepend(message);
  _chatMessages.prepend(convert(message));
  publish();
  if (message.media) _mediaRepository.requestMediaFiles(_dialogId, {message});
}

void ChatListService::onRecieveNewMessages(const QList<MessengerDialogChatMessage>& messages) {
  AppLogs::d(this, QStringLiteral("onRecieveNewMessages: %1").arg(messages.size()));
  QList<MessengerDialogChatMessage> withMedia;
  // Each message goes in front of the one before, so the input must run from oldest to newest: a,
  // b ends up as b, a.
  for (const auto& message : messages) {
    _messages.prepend(message);
    _chatMessages.prepend(convert(message));
    if (message.media) withMedia << message;
  }
  publish();
  if (!withMedia.isEmpty()) _mediaRepository.requestMediaFiles(_dialogId, withMedia);
}

// A text echo has neither medias nor an id, so the tile lookup and retranslate() both pass over
// it.
ChatMessage ChatListService::echo(const QString& text) const {
  ChatMessage m;
  m.user = _manager;
  m.createdAt = QDateTime::currentDateTime();
  m.text = text;
  return m;
}

QCoro::Task<bool> ChatListService::onSendTextMessage(QList<MessengerDialogChatMessage> messages, QString dialogSessionId,
                                                     QString text) {
  AppLogs::d(this, QStringLiteral("onSendTextMessage"));
  // The rows are not rebuilt here. At the next full rebuild the echo goes, and whatever this list
  // holds is shown in its place.
  _messages = messages;
  _chatMessages.prepend(echo(text));
  publish();
  bool ok = co_await _messengerAPIRepository.sendMessage(_dialogId, text, dialogSessionId);
  co_return ok;
}

QCoro::Task<bool> ChatListService::onRequestPhoneNumber(QList<MessengerDialogChatMessage> messages, QString text) {
  AppLogs::d(this, QStringLiteral("onRequestPhoneNumber"));
  _messages = messages;
  _chatMessages.prepend(echo(text));
  publish();
  bool ok = co_await _messengerAPIRepository.requestPhoneNumber(_dialogId, text);
  co_return ok;
}

void ChatListService::onSendMediaMessages(const QList<PlatformFile>& files, const QStringList& cachePaths,
                                          const QList<MessengerDialogChatMessage>& messages, const QStringList& uploadUrls) {
  AppLogs::d(this, QStringLiteral("onSendMediaMessages"));
  _messages = messages;
  QList<PlatformMediaFile> uploads;
  QList<ChatMessage> echoes;
  // The shortest list sets the count: three files with three cache paths but two upload addresses
  // give two uploads and two echoes.
  const qsizetype n = std::min({files.size(), cachePaths.size(), uploadUrls.size()});
  for (qsizetype i = 0; i < n; ++i) {
    uploads << PlatformMediaFile{uploadUrls[i], cachePaths[i], files[i]};
    ChatMessage m;
    m.user = _manager;
    m.createdAt = QDateTime::currentDateTime();
    ChatMedia media;
    // The local copy serves as the address, so the tile can show the file before any transfer
    // state exists.
    media.url = cachePaths[i];
    media.fileName = files[i].name;
    media.type = PlatformFileExtension::mediaType(files[i]);
    media.isUploading = true;
    m.medias = QList<ChatMedia>{media};
    echoes << m;
  }
  // In the order of `messages` (the last file newest), each under its
  // message's id, so the rebuild at the next transfer-state map moves nothing.
  std::reverse(echoes.begin(), echoes.end());
  // For files a, b the echoes are now b, a, so messages[0] must be the message of b. An echo past
  // the end of `messages` gets no id, and can then be neither kept as a tile nor marked as failed.
  for (qsizetype i = 0; i < echoes.size() && i < messages.size(); ++i)
    echoes[i].customProperties = QVariantMap{{QStringLiteral("id"), messages[i].id}};
  QStringList ids;
  for (const ChatMessage& e : std::as_const(echoes))
    if (e.customProperties) ids << e.customProperties->value(QStringLiteral("id")).toString();
  _chatMessages = echoes + _chatMessages;
  publish();
  vx::detach(_upload(this, _alive, _mediaRepository, _dialogId, uploads, ids), QStringLiteral("onSendMediaMessages"));
}

// Static and given its own copies, because it runs detached and may outlast the service. `self`
// may be used only after `alive` has answered, with no suspension in between. The repository is
// held by reference and must outlive the upload.
QCoro::Task<> ChatListService::_upload(ChatListService* self, std::weak_ptr<bool> alive, MediaRepository& repository,
                                       QString dialogId, QList<PlatformMediaFile> uploads, QStringList ids) {
  bool registered = true;
  try {
    co_await repository.uploadMediaFiles(dialogId, uploads);
  } catch (...) {
    AppLogs::eCurrent("ChatListService", QStringLiteral("_upload"));
    registered = false;
  }
  // A refused registration starts no transfer: without this the echoes would ring for good.
  if (!registered && alive.lock()) self->_uploadFailed(ids);
}

void ChatListService::_uploadFailed(const QStringList& ids) {
  bool changed = false;
  for (ChatMessage& shown : _chatMessages) {
    if (!shown.medias || !shown.customProperties) continue;
    if (!ids.contains(shown.customProperties->value(QStringLiteral("id")).toString())) continue;
    for (ChatMedia& m : *shown.medias) {
      // A tile that is no longer uploading, such as one rebuilt from a transfer state meanwhile,
      // keeps what it shows.
      if (!m.isUploading) continue;
      m.isUploading = false;
      m.needDownload = false;
      m.error = QStringLiteral("error");
      m.statusText = VX_TR("Failed");
      changed = true;
    }
  }
  if (changed) publish();
}

void ChatListService::onMediaUploaded(const DialogUpdateResult& result) {
  AppLogs::d(this, QStringLiteral("onMediaUploaded"));
  if (!result.message) return;
  // Nothing is published here: the rows change when the requested states arrive and _dataHandler()
  // rebuilds from the messages taken now.
  _messages = result.dialog.messages;
  _mediaRepository.requestMediaFiles(_dialogId, {*result.message});
}

void ChatListService::_dataHandler(const MediaStreamValues& states) {
  // A pointer, not a copy: convert() reads it long after this call, for instance on a new message
  // or a language change, so the sender must keep the map alive and in place.
  _mediaStates = &states;
  _chatMessages = _getChatMessagesList(_messages);
  publish();
}

// Only the messages whose media carry a status text are converted again:
// the local echoes of sent files have none and stay as they are.
void ChatListService::retranslate() {
  AppLogs::d(this, QStringLiteral("retranslate"));
  // The cache check does not look at the language, so old entries would bring the old status texts
  // back.
  _cache.clear();
  QHash<QString, qsizetype> sources;
  for (qsizetype i = 0; i < _messages.size(); ++i) sources.insert(_messages[i].id, i);
  bool changed = false;
  for (ChatMessage& shown : _chatMessages) {
    if (!shown.medias || !shown.customProperties) continue;
    if (std::none_of(shown.medias->cbegin(), shown.medias->cend(), [](const ChatMedia& m) { return m.statusText.has_value(); }))
      continue;
    const auto source = sources.constFind(shown.customProperties->value(QStringLiteral("id")).toString());
    // A row whose message has left the list cannot be converted again and keeps its text.
    if (source == sources.constEnd()) continue;
    ChatMessage again = convert(_messages[*source]);
    if (!again.medias) {
      // A failed upload's echo: its source has no transfer state to convert from.
      for (ChatMedia& m : *shown.medias)
        if (m.error) m.statusText = VX_TR("Failed");
    } else {
      shown = std::move(again);
    }
    changed = true;
  }
  if (changed) publish();
}

void ChatListService::dispose() {
  AppLogs::d(this, QStringLiteral("dispose"));
  QObject::disconnect(_languageConnection);
  _mediaSubscription.cancel();
  // Closed after the two subscriptions that publish into it are cut.
  _chatListSubject.close();
}

QList<ChatMessage> ChatListService::_getChatMessagesList(const QList<MessengerDialogChatMessage>& messages) {
  AppLogs::d(this, QStringLiteral("_getChatMessagesList"));
  // A file message whose media the transfer states do not know yet (a map the
  // pipeline sent before it took a new upload) keeps the tile it shows, its
  // echo, instead of turning into an empty row until they do.
  QHash<QString, const ChatMessage*> tiles;
  // The table points into the shown rows, so they must not change before the loop below ends;
  // callers assign or append the result only after the return.
  for (const ChatMessage& shown : std::as_const(_chatMessages))
    if (shown.medias && !shown.medias->isEmpty() && shown.customProperties)
      tiles.insert(shown.customProperties->value(QStringLiteral("id")).toString(), &shown);
  QList<ChatMessage> out;
  out.reserve(messages.size());
  for (const MessengerDialogChatMessage& m : messages) {
    ChatMessage c = convert(m);
    // Falls back only when the row would be blank: a file message with a caption has text and is
    // taken as converted.
    if (!c.medias && c.text.isEmpty() && m.media && !m.media->isEmpty())
      if (const auto it = tiles.constFind(m.id); it != tiles.cend()) c = **it;
    out << std::move(c);
  }
  return out;
}

ChatMessage ChatListService::convert(const MessengerDialogChatMessage& message) {
  const bool hasStates = _mediaStates && !_mediaStates->isEmpty();
  // One entry for each media item, in order, with an empty one for an unknown state. The list
  // therefore differs as soon as an item gains, loses or changes its state, and the cached row is
  // not used.
  QList<std::optional<MediaStreamValue>> states;
  if (hasStates && message.media)
    for (const MessengerDialogMedia& item : *message.media) {
      const MediaStreamValue* v = _mediaStates->find(item.id);
      states << (v ? std::optional<MediaStreamValue>(*v) : std::nullopt);
    }
  if (_reuse) {
    // A hit needs the same message and the same states. The session id is compared on its own, so
    // the result does not depend on message equality covering it.
    auto it = _cache.find(message.id);
    if (it != _cache.end() && it->hadStates == hasStates && it->states == states && it->source == message &&
        it->source.dialogSessionId == message.dialogSessionId)
      return it->result;
  }
  // A text that is a GIF address becomes the media item, and the text is emptied so that the link
  // does not show beside the picture.
  const bool isGif = isGifUrl(message.text);
  ChatMessage m;
  m.user = message.direction == MessengerDialogChatMessageDirection::fromManager ? _manager : _client;
  m.createdAt = message.timestamp.toDateTime();
  m.text = isGif ? QString() : message.text;
  if (isGif || (hasStates && message.media)) m.medias = _getMessageMediaList(message, isGif);
  // None and empty must not differ here: _getChatMessagesList() and retranslate() test for absent
  // medias to decide whether an echo stays.
  if (m.medias && m.medias->isEmpty()) m.medias.reset();
  m.customProperties = QVariantMap{{QStringLiteral("id"), message.id}};
  // Stored with the inputs it was made from, for the comparison above; a newer result under the
  // same id replaces it.
  if (_reuse) _cache.insert(message.id, Converted{message, hasStates, states, m});
  return m;
}

namespace {
QString statusText(bool failed, const std::optional<MessengerMessageError>& error, MediaStatus server,
                   const std::optional<TransferStatus>& task, bool needDownload) {
  // The order of the checks is the precedence. A failure hides everything else, and a file the
  // server still processes reads "Processing..." even while its transfer runs.
  if (failed) {
    // A failed transfer on a message without its own error has no closer reason to give.
    if (!error) return VX_TR("Failed");
    switch (*error) {
      case MessengerMessageError::unsupportedFileExtension: return VX_TR("Unsupported file format");
      case MessengerMessageError::tooBigFile: return VX_TR("File is too big");
      case MessengerMessageError::cantOpen: return VX_TR("Error opening file");
      case MessengerMessageError::expiredUrl: return VX_TR("File already loaded or timed out");
      case MessengerMessageError::unknown: return VX_TR("Unknown error");
    }
  }
  if (server == MediaStatus::processing) return VX_TR("Processing") + QStringLiteral("...");
  if (task == TransferStatus::running) return VX_TR("Downloading") + QStringLiteral("...");
  // The storage no longer has it (404): offered again, but not as if nothing happened.
  if (needDownload && task == TransferStatus::notFound) return VX_TR("File is no longer available");
  if (needDownload) return VX_TR("Download");
  return VX_TR("Open");
}
}  // namespace

ChatMedia ChatListService::mediaOf(const MessengerDialogChatMessage& message, const MessengerDialogMedia& item,
                                   const MediaStreamValue& v) {
  const MediaStatus server = mediaStatusFromCode(item.status);
  // One sign is enough. The message's error belongs to the whole message, so it marks each of its
  // media items as failed.
  const bool failed = server == MediaStatus::error || message.error.has_value() ||
                      v.taskStatus == TransferStatus::failed || v.errorType.has_value();
  ChatMedia m;
  m.url = v.url();
  m.fileName = v.media.file ? v.media.file->name : item.fileName;
  m.type = v.type();
  // Set for a running transfer in either direction, also one that statusText() labels as
  // downloading.
  m.isUploading = v.taskStatus == TransferStatus::running;
  m.customProperties = QVariantMap{{QStringLiteral("media"), QVariant::fromValue(item)}};
  // Images are not offered for download, and a complete transfer needs none; the rest is offered
  // unless it failed. A transfer that ended in notFound is not a failure by itself, so a video
  // gone from the storage stays offered, with the text that it is no longer available.
  const bool needDownload = (m.type == MediaType::image || v.taskStatus == TransferStatus::complete) ? false : !failed;
  m.needDownload = needDownload;
  m.sizeText = SizeHelper::readableSize(item.size);
  m.statusText = statusText(failed, message.error, server, v.taskStatus, needDownload);
  m.progress = v.progress;
  m.mimeType = item.mimeType;
  if (failed) m.error = QStringLiteral("error");
  // A complete transfer ends the mark even if the item's server status still says processing.
  m.isProcessing = server == MediaStatus::processing && v.taskStatus != TransferStatus::complete;
  // Both parts must match: the same gzip type on an item not filed as an image stays an ordinary
  // file.
  m.isLottie = item.fileType == u"image" && item.mimeType == MimeRecord{MediaType::file, QStringLiteral("gzip")};
  return m;
}

std::optional<QList<ChatMedia>> ChatListService::_getMessageMediaList(const MessengerDialogChatMessage& message, bool isGif) {
  // Needs no transfer state, since the message text is itself the address.
  if (isGif) return QList<ChatMedia>{ChatMedia::gif(message.text)};
  if (!message.media) return std::nullopt;
  QList<ChatMedia> out;
  // An item without a state is left out: of two attachments with one known, the row shows one
  // until the next states arrive.
  for (const MessengerDialogMedia& item : *message.media)
    if (const MediaStreamValue* v = _mediaStates ? _mediaStates->find(item.id) : nullptr) out << mediaOf(message, item, *v);
  return out;
}
