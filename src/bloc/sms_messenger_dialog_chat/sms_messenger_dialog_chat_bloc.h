#pragma once
// The SMS chat's state machine: for one phone number it checks that the
// project can send SMS, finds the manager's open SMS dialog with the number
// (or none, so the screen offers to start one), pages its messages, loads the
// sender numbers and the number's mini-CRM client, starts a dialog, sends,
// closes and transfers, and reloads when a message of its dialog arrives or
// the internet comes back. It lives as long as the screen.
#include <QPointer>
#include <QTimer>

#include <memory>

#include "base/broadcast.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/core/core_event.h"
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_state.h"
#include "models/user.h"

class UserRepository;
class MessengerAPIRepository;
class MiniCrmRepository;

// A one-shot notice for the screen: an already translated text.
struct SMSChatNotice {
  QString text;
  bool alert = true;
  bool withSupportLink = false;
};

class SMSMessengerDialogChatBloc
    : public AbstractEventsBloc<SMSMessengerDialogChatEvent, SMSMessengerDialogChatState> {
 public:
  using CoreStream = vx::Broadcast<std::shared_ptr<const CoreEvent>>;
  // How long a sent message waits for its echo before the dialog is reloaded
  // from the service (the message is stored there once the send was accepted).
  static constexpr int kEchoWaitMs = 15000;

  SMSMessengerDialogChatBloc(QString phone, UserRepository& userRepository, MessengerAPIRepository& messengerRepository,
                             EventsRepository& eventsRepository, MiniCrmRepository& miniCrmRepository,
                             CoreStream* coreStream, QObject* parent = nullptr);
  ~SMSMessengerDialogChatBloc() override;
  void close() override;

  const QString& phone() const { return _phone; }
  const std::optional<QString>& dialogId() const { return _dialogId; }
  const QString& dialogSessionId() const { return _dialogSessionId; }
  bool isLumoActivated() const { return _isLumoActivated; }
  vx::Broadcast<SMSChatNotice>& snackBarStream() { return _snackBars; }
  // The text of each message the service accepted (a send, or the first SMS of
  // a new dialog): the screen empties its input then, and only then.
  vx::Broadcast<QString>& sentStream() { return _sent; }
  // The text of each send that failed or was refused: the screen gives it back to the input.
  vx::Broadcast<QString>& unsentStream() { return _unsent; }
  void setEchoWaitMs(int ms) { _echoWaitMs = ms; }

 protected:
  void onInternetOnline() override;

 private:
  QCoro::Task<> _onLoad(std::shared_ptr<const SMSMessengerDialogChatLoadEvent> e, Emitter emitter);
  QCoro::Task<> _onLoadOpenedDialog(std::shared_ptr<const SMSMessengerDialogChatLoadOpenedDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onNoLumoId(std::shared_ptr<const SMSMessengerNoLumoIdEvent> e, Emitter emitter);
  QCoro::Task<> _onInitiateDialog(std::shared_ptr<const SMSMessengerInitiateDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onSendMessage(std::shared_ptr<const SMSMessengerDialogChatSendMessageEvent> e, Emitter emitter);
  QCoro::Task<> _onCloseDialog(std::shared_ptr<const SMSMessengerDialogChatCloseDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onTransferDialog(std::shared_ptr<const SMSMessengerDialogChatTransferDialogEvent> e, Emitter emitter);
  QCoro::Task<> _onChatMessage(std::shared_ptr<const SMSMessengerChatMessageWSSEvent> e, Emitter emitter);
  void onCoreEvent(const std::shared_ptr<const CoreEvent>& e);
  User requireUser() const;
  // Back to the open dialog (or the number's) after a failure or an unanswered send.
  void reloadOpenDialog();
  void fail(const QString& handler, const Emitter& emitter, std::exception_ptr error);
  // The service's answer to a close or a transfer.
  void ended(const QString& handler, bool ok, bool transferred, const Emitter& emitter);
  void notify(const QString& text, bool alert = true, bool link = false);
  // Back from a lost connection (internet or event channel): what was pushed meanwhile is gone.
  void catchUp(const QString& why);

  QString _phone;
  UserRepository& _users;
  MessengerAPIRepository& _messenger;
  MiniCrmRepository& _miniCrm;
  bool _isLumoActivated = false;
  std::optional<QString> _dialogId;
  QString _dialogSessionId;
  vx::Broadcast<SMSChatNotice> _snackBars;
  vx::Broadcast<QString> _sent;
  vx::Broadcast<QString> _unsent;
  // Reloads overlap (each push starts one): a page older than the one shown is dropped.
  quint64 _pageLoads = 0;
  quint64 _pageShown = 0;
  // The dialog's visitor id, found with the dialog by its number; reloads by id keep it.
  std::optional<QString> _clientId;
  QMetaObject::Connection _channelConnection;
  vx::Subscription _subscription;
  QTimer _echoTimer;
  int _echoWaitMs = kEchoWaitMs;
};
