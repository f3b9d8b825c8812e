#pragma once
// The state machine of one open messenger dialog: its newest page, push
// events, the catch-up after a lost connection, older pages on demand, the
// CRM lookup of the client and the chat list the panel shows; and the user's
// actions (sending, files, close, transfer, phone and contact requests, the
// CRM, downloads, templates). The dialog screen makes one and closes it.
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>

#include "base/broadcast.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_event.h"
#include "models/user.h"
#include "services/chat_list_service.h"

class UserRepository;
class MessengerAPIRepository;
class MediaRepository;
class MiniCrmRepository;
class InsideInfoRepository;

class MessengerDialogChatBloc : public AbstractEventsBloc<MessengerDialogEvent, MessengerDialogChatState> {
 public:
  using PresentationPtr = std::shared_ptr<const MessengerDialogPresentationEvent>;
  static constexpr int kMaxFiles = 10;

  // Throws without a stored user.
  MessengerDialogChatBloc(QString dialogId, QString phone, MessengerIntegrations integration,
                          UserRepository& userRepository, MessengerAPIRepository& messengerRepository,
                          MediaRepository& mediaRepository, EventsRepository& eventsRepository,
                          MiniCrmRepository& miniCrmRepository, InsideInfoRepository& insideInfoRepository,
                          QObject* parent = nullptr);
  ~MessengerDialogChatBloc() override;
  void close() override;

  const QString& dialogId() const { return _dialogId; }
  const QString& dialogSessionId() const { return _dialogSessionId; }
  MessengerIntegrations integration() const { return _integration; }
  const User& user() const { return _user; }
  ChatUserPtr manager() const { return _manager; }
  vx::Broadcast<PresentationPtr>& presentationStream() { return _presentation; }
  ChatListService* chatListService() const { return _chatListService.get(); }

  // The allowed extensions of this dialog's channel (lower case).
  QStringList allowedExtensions() const;

 protected:
  void onChatMessage(const MessengerWSSDialogChat& chat) override;
  void onChatMediaMessageError(const MessengerWSSMediaError& error) override;
  void onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) override;
  void onReceivedPhoneNumber(const QString& dialogId, const QString& phone) override;
  void onReceivedClientData(const QString& dialogId, const std::optional<QString>& phone) override;
  void onCrmData(const QString& caller, const nlohmann::ordered_json& data) override;
  void onInternetOnline() override;

 private:
  using Loaded = MessengerDialogChatLoadedState;
  using Changes = MessengerDialogChatLoadedState::Changes;
  template <class E>
  using EventPtr = std::shared_ptr<const E>;

  // Loading, paging and live updates.
  QCoro::Task<> _onMessengerDialogStartEvent(EventPtr<MessengerDialogStartEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogLoadEvent(EventPtr<MessengerDialogLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogUpdate(EventPtr<MessengerDialogUpdate> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogLoadMoreEvent(EventPtr<MessengerDialogLoadMoreEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogChatServiceEvent(EventPtr<_MessengerDialogChatServiceEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogMediaUploadedEvent(EventPtr<_MessengerDialogMediaUploadedEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogNewMessageEvent(EventPtr<_MessengerDialogNewMessageEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogCrmDataEvent(EventPtr<_MessengerDialogCrmDataEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogUpdateCrmDataEvent(EventPtr<_MessengerDialogUpdateCrmDataEvent> e, Emitter emitter);
  // The user's actions.
  QCoro::Task<> _onMessengerDialogSendTextMessageEvent(EventPtr<MessengerDialogSendTextMessageEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogSendMediaMessageEvent(EventPtr<MessengerDialogSendMediaMessageEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogCloseDialogEvent(EventPtr<MessengerDialogCloseDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogTransferDialogEvent(EventPtr<MessengerDialogTransferDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogRequestPhoneNumberEvent(EventPtr<MessengerDialogRequestPhoneNumberEvent> e,
                                                          Emitter emitter);
  QCoro::Task<> _onMessengerDialogCreateEntityInCRMEvent(EventPtr<MessengerDialogCreateEntityInCRMEvent> e,
                                                         Emitter emitter);
  QCoro::Task<> _onMessengerDialogRequestContactDetailsEvent(EventPtr<MessengerDialogRequestContactDetailsEvent> e,
                                                             Emitter emitter);
  QCoro::Task<> _onMessengerDialogDownloadFileEvent(EventPtr<MessengerDialogDownloadFileEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogCancelDownloadEvent(EventPtr<MessengerDialogCancelDownloadEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogFilesAddedEvent(EventPtr<MessengerDialogFilesAddedEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogAllFilesRemovedEvent(EventPtr<MessengerDialogMediaPopupClosedEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogFileRemovedEvent(EventPtr<MessengerDialogFileRemovedEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogLoadTemplatesEvent(EventPtr<MessengerDialogLoadTemplatesEvent> e, Emitter emitter);
  QCoro::Task<> _onMessengerDialogUseTemplatesEvent(EventPtr<MessengerDialogUseTemplatesEvent> e, Emitter emitter);

  // Closing and transferring share one road: Loading, the request, then the
  // Update state; a false answer goes back to the dialog with an alert.
  QCoro::Task<> _leaveDialog(QCoro::Task<bool> request, bool transfer, const QString& name, Emitter emitter);
  QCoro::Task<> _sendWithTemplates(QPointer<MessengerDialogChatBloc> self, QString text, QString untrimmed);
  // A failed send: the alert, the text given back, the echo (when one shows) taken out, and a reload.
  void _handleMessageError(const QString& unsentText = {}, const QString& echoId = {});
  void makeChatListService(const MessengerDialogChat& page);
  QList<PlatformFile> _checkSelectedFiles(const QList<PlatformFile>& current, const QList<PlatformFile>& added,
                                          bool& sizeExceeded);
  void snack(const QString& message, SnackBarType type);
  void emitCopy(const Emitter& emitter, const Changes& c) const;
  // The newest page merged into the list shown now (by a reload or the catch-up): what was
  // pushed after the request started and the echoes the page does not answer yet stay, older
  // pages stay when the page overlaps them; each message once. `pushesBefore` is the count of
  // pushes when the request started. Echoes the page answers are forgotten.
  QList<MessengerDialogChatMessage> mergeNewest(const QList<MessengerDialogChatMessage>& current,
                                                const QList<MessengerDialogChatMessage>& page, quint64 pushesBefore,
                                                bool& keptOlder);
  // The page's record with the client data newer than the page: the CRM's name, a pushed phone.
  MessengerDialogChat withKnownClient(MessengerDialogChat record) const;

  QString _dialogId;
  QString _phone;
  MessengerIntegrations _integration;
  MessengerAPIRepository& _messenger;
  MediaRepository& _media;
  MiniCrmRepository& _miniCrm;
  InsideInfoRepository& _insideInfo;
  User _user;
  QString _dialogSessionId;
  ChatUserPtr _manager;
  QStringList _cancellingMediaIds;
  bool _chatServiceStarted = false;
  std::unique_ptr<ChatListService> _chatListService;
  vx::Subscription _chatListSubscription;
  vx::Broadcast<PresentationPtr> _presentation;
  vx::Promise<bool> _closed;  // resolved when the machine closes
  // Ids of the local echoes (texts, phone requests, files) in the list, and
  // the phone requests' echoes (id → text) that the service's copy replaces.
  QSet<QString> _localIds;
  QHash<QString, QString> _phoneEchoes;
  // Echoes of sends that failed: a merge drops them.
  QSet<QString> _failedEchoes;
  // Echoes of sends the service confirmed: stored there, so a newest page that shares no
  // message with the list (its copy is older than the page) or an older page that holds
  // the copy replaces them.
  QSet<QString> _storedEchoes;
  // Reloads under way that showed Loading, and the pushes of this dialog that came meanwhile.
  int _loadingReloads = 0;
  QList<MessengerWSSDialogChat> _pushedWhileLoading;
  // Texts sent with templates in use (no echo): their own pushes are not dropped.
  QStringList _templateTexts;
  // The echo of `echoId` left the list: forget it everywhere.
  void forgetEcho(const QString& echoId);
  // Back from a lost connection: the catch-up, or a reload out of the error page.
  void catchUp(const QString& why);
  // Pushed messages by the count of pushes when each came.
  quint64 _pushes = 0;
  QHash<QString, quint64> _pushedAt;
  // The newest CRM lookup: an older one that answers later is dropped.
  quint64 _crmLookups = 0;
  std::optional<QString> _crmName;
  std::optional<QString> _pushedPhone;
  QMetaObject::Connection _channelConnection;
  // Pushes of this dialog waiting for the next turn of the event loop: a burst becomes one change.
  QList<MessengerWSSDialogChat> _pushedChats;
  bool _pushFlushQueued = false;
  QElapsedTimer _pushFlushedAt;
  static constexpr qint64 kPushFrameMs = 50;
};
