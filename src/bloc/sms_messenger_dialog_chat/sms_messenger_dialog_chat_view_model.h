#pragma once
// What the SMS chat screen reads of its state machine, and what it asks of
// it. The model owns the screen's SMSMessengerDialogChatBloc: made once both
// the phone and the main window's state machine are known (the first load
// goes at once), closed with the screen.
//
// Sending follows one rule (send / sendFrom): an open dialog gets the
// message (no chooser: a pick would not change where it goes); no dialog and
// one sender starts a dialog from it; no dialog and several senders ask the
// screen for the sender chooser. A text of blanks only is refused with a notice. The input is emptied by the screen as soon
// as a message goes to the machine (the busy cover does not stop the keyboard), and a send that fails gives its text back
// (`unsent`), above what was typed since.
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"
#include "zori_chat/qml/chat_message_model.h"

class SMSMessengerDialogChatViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY startedChanged)
  // The main window's state machine (the view context's "coreBloc").
  Q_PROPERTY(QObject* coreBloc READ coreBloc WRITE setCoreBloc NOTIFY startedChanged)
  Q_PROPERTY(QObject* bloc READ bloc NOTIFY startedChanged)
  // "loading", "disabled", "loaded", "update" or "error" (also a user without messenger account).
  Q_PROPERTY(QString page READ page NOTIFY changed)
  // A loaded chat is on screen and the machine works on a send, close, transfer or reload.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool shownChat READ shownChat NOTIFY changed)
  Q_PROPERTY(bool hasDialog READ hasDialog NOTIFY changed)
  Q_PROPERTY(QString dialogId READ dialogId NOTIFY changed)
  Q_PROPERTY(QString stateClientId READ stateClientId NOTIFY changed)
  Q_PROPERTY(QString dialogPhone READ dialogPhone NOTIFY changed)
  Q_PROPERTY(QString managerId READ managerId NOTIFY changed)
  Q_PROPERTY(bool hasMiniCrmClient READ hasMiniCrmClient NOTIFY changed)
  Q_PROPERTY(QString clientName READ clientName NOTIFY changed)
  Q_PROPERTY(QVariant miniCrmClientId READ miniCrmClientId NOTIFY changed)
  Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY changed)
  Q_PROPERTY(double projectId READ projectId NOTIFY changed)
  Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
  Q_PROPERTY(bool canLoadOlder READ canLoadOlder NOTIFY changed)
  // [{nAlias, integration}]
  Q_PROPERTY(QVariantList numbers READ numbers NOTIFY changed)
  Q_PROPERTY(ChatMessageModel* messages READ messages CONSTANT)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool errorWithSupportLink READ errorWithSupportLink NOTIFY changed)
  // Where an error that asks for the support link points.
  Q_PROPERTY(QString supportLink READ supportLink CONSTANT)

 public:
  explicit SMSMessengerDialogChatViewModel(QObject* parent = nullptr);
  ~SMSMessengerDialogChatViewModel() override;

  QString phone() const { return _phone; }
  void setPhone(const QString& phone);
  QObject* coreBloc() const;
  void setCoreBloc(QObject* core);
  QObject* bloc() const;
  SMSMessengerDialogChatBloc* chatBloc() const { return _bloc.get(); }
  // Makes the machine over `stream` (setCoreBloc does it with the main window's).
  void attach(SMSMessengerDialogChatBloc::CoreStream* stream);

  QString page() const;
  bool busy() const;
  bool shownChat() const { return _shownChat; }
  bool hasDialog() const;
  QString dialogId() const;
  QString stateClientId() const;
  QString dialogPhone() const;
  QString managerId() const;
  bool hasMiniCrmClient() const;
  QString clientName() const;
  QVariant miniCrmClientId() const;
  bool crmIntegrationExists() const;
  double projectId() const;
  bool isLoadingMore() const;
  bool canLoadOlder() const;
  QVariantList numbers() const;
  ChatMessageModel* messages() const { return _messages; }
  QString errorText() const;
  bool errorWithSupportLink() const;
  QString supportLink() const;

  Q_INVOKABLE void reload();
  // "initiate" or "send" when the message went to the machine, "chooser" when
  // the screen must ask for the sender, "" for nothing (an empty text, no chat).
  Q_INVOKABLE QString send(const QString& text);
  // The chooser's pick of numbers[index].
  Q_INVOKABLE QString sendFrom(int index, const QString& text);
  // Asks for the older page when one can come; answers whether it asked.
  Q_INVOKABLE bool loadOlder();
  Q_INVOKABLE void closeDialog();
  // The input after a failed send: the unsent text, with what was typed since below it.
  Q_INVOKABLE static QString withUnsentText(const QString& draft, const QString& unsent);

 signals:
  void startedChanged();
  void changed();
  // Each notice of the machine once: an already translated text.
  void notice(const QString& text, bool alert, bool withSupportLink);
  // Each new error state once (its text is a translation key).
  void failed(const QString& text, bool withSupportLink);
  // The service accepted a message with this text.
  void sent(const QString& text);
  // A send with this text failed or was refused.
  void unsent(const QString& text);
  // The dialog was closed (false) or transferred (true): the screen pops with it.
  void finished(bool transferred);

 private:
  void start(SMSMessengerDialogChatBloc::CoreStream* stream);
  void onState();
  std::shared_ptr<const SMSMessengerDialogChatLoadedState> loaded() const;
  // True (with a notice for blanks) when the text is nothing to send.
  bool refusedBlank(const QString& text);

  QString _phone;
  QPointer<QObject> _core;
  // Disposed, never deleted outright: a handler may still be suspended in it.
  struct Disposer {
    void operator()(SMSMessengerDialogChatBloc* b) const { b->dispose(); }
  };
  std::unique_ptr<SMSMessengerDialogChatBloc, Disposer> _bloc;
  ChatMessageModel* _messages;
  vx::Subscription _notices;
  vx::Subscription _sentTexts;
  vx::Subscription _unsentTexts;
  bool _shownChat = false;
  bool _attached = false;
  std::shared_ptr<const SMSMessengerDialogChatState> _lastError;
};
