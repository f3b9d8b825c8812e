#pragma once
// The message list of one open messenger dialog for the chat panel: the
// service's messages converted into chat records, joined with the live
// transfer state of their media, with local echoes of what the manager
// sends; every change publishes the whole list (a new listener gets the
// latest first).
//
// Messages whose source and media states did not change since the last
// conversion are reused, so a progress report re-converts only the messages
// whose media moved. The media's status texts are written in the interface
// language: a language switch rewrites them and publishes the list again.
#include <QHash>
#include <QMetaObject>
#include <QList>
#include <QString>
#include <QCoroTask>

#include <memory>

#include "base/broadcast.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"
#include "zori_chat/models/chat_models.h"

class ChatListService {
 public:
  ChatListService(ChatUserPtr client, QString dialogId, ChatUserPtr manager, MediaRepository& mediaRepository,
                  MessengerAPIRepository& messengerAPIRepository);
  ~ChatListService();
  ChatListService(const ChatListService&) = delete;
  ChatListService& operator=(const ChatListService&) = delete;

  void requestChat(const QList<MessengerDialogChatMessage>& messages);
  void addHistoryChatMessages(const QList<MessengerDialogChatMessage>& page);
  void onRecieveNewMessage(const MessengerDialogChatMessage& message);
  // Several new messages, oldest first, published once.
  void onRecieveNewMessages(const QList<MessengerDialogChatMessage>& messages);
  QCoro::Task<bool> onSendTextMessage(QList<MessengerDialogChatMessage> messages, QString dialogSessionId, QString text);
  // `messages` already holds the request's echo, so a rebuild keeps it until
  // the service's own copy replaces it.
  QCoro::Task<bool> onRequestPhoneNumber(QList<MessengerDialogChatMessage> messages, QString text);
  void onSendMediaMessages(const QList<PlatformFile>& files, const QStringList& cachePaths,
                           const QList<MessengerDialogChatMessage>& messages, const QStringList& uploadUrls);
  void onMediaUploaded(const DialogUpdateResult& result);
  void dispose();

  vx::Subscription chatListStream(std::function<void(const QList<ChatMessage>&)> listener) {
    return _chatListSubject.listen(std::move(listener));
  }

  const QList<ChatMessage>& chatMessages() const { return _chatMessages; }
  const QList<MessengerDialogChatMessage>& messages() const { return _messages; }
  const ChatUserPtr& manager() const { return _manager; }
  const ChatUserPtr& client() const { return _client; }

  // The transfer-state handler (also what a test or benchmark feeds directly).
  void _dataHandler(const MediaStreamValues& states);
  // One media item of a message as its tile shows it, with its live transfer
  // state: the status and size written in the interface language.
  static ChatMedia mediaOf(const MessengerDialogChatMessage& message, const MessengerDialogMedia& item,
                           const MediaStreamValue& state);
  // Off: every conversion starts from scratch (to measure the difference).
  void setReuseConverted(bool on) { _reuse = on; }

 private:
  struct Converted {
    MessengerDialogChatMessage source;
    bool hadStates = false;
    QList<std::optional<MediaStreamValue>> states;
    ChatMessage result;
  };
  QList<ChatMessage> _getChatMessagesList(const QList<MessengerDialogChatMessage>& messages);
  ChatMessage convert(const MessengerDialogChatMessage& message);
  std::optional<QList<ChatMedia>> _getMessageMediaList(const MessengerDialogChatMessage& message, bool isGif);
  ChatMessage echo(const QString& text) const;
  void retranslate();
  static QCoro::Task<> _upload(ChatListService* self, std::weak_ptr<bool> alive, MediaRepository& repository,
                               QString dialogId, QList<PlatformMediaFile> uploads, QStringList ids);
  void _uploadFailed(const QStringList& ids);
  void publish() { _chatListSubject.add(_chatMessages); }

  MediaRepository& _mediaRepository;
  MessengerAPIRepository& _messengerAPIRepository;
  QString _dialogId;
  ChatUserPtr _manager;
  ChatUserPtr _client;
  vx::BehaviorSubject<QList<ChatMessage>> _chatListSubject;
  vx::Subscription _mediaSubscription;
  QMetaObject::Connection _languageConnection;
  QList<ChatMessage> _chatMessages;
  QList<MessengerDialogChatMessage> _messages;
  const MediaStreamValues* _mediaStates = nullptr;  // the pipeline's live map, once delivered
  QHash<QString, Converted> _cache;
  bool _reuse = true;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
