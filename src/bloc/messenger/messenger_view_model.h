#pragma once
// What the messenger tab reads of its state machine, and the events it sends.
// The model owns the tab's MessengerBloc: it is made when the main window's
// state machine is set (the first load goes at once) and closed with the tab.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "bloc/messenger/messenger_bloc.h"
#include "ui/keyed_list_model.h"

class MessengerDialogsModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the messenger tab's model makes it")

 public:
  explicit MessengerDialogsModel(QObject* parent = nullptr);
};

class MessengerViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The main window's state machine (the view context's "coreBloc").
  Q_PROPERTY(QObject* coreBloc READ coreBloc WRITE setCoreBloc NOTIFY coreBlocChanged)
  Q_PROPERTY(QObject* bloc READ bloc NOTIFY coreBlocChanged)
  // "loading", "loaded", "noLumoId" or "error".
  Q_PROPERTY(QString page READ page NOTIFY changed)
  Q_PROPERTY(qint64 dialogsWithoutManager READ dialogsWithoutManager NOTIFY changed)
  Q_PROPERTY(bool isTakingDialog READ isTakingDialog NOTIFY changed)
  Q_PROPERTY(bool canTakeDialog READ canTakeDialog NOTIFY changed)
  Q_PROPERTY(qint64 projectId READ projectId NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(MessengerDialogsModel* dialogs READ dialogs CONSTANT)
  // Where a user without a messenger account connects one (the project id appended).
  Q_PROPERTY(QString telegramLink READ telegramLink NOTIFY changed)
  Q_PROPERTY(QString viberLink READ viberLink NOTIFY changed)
  Q_PROPERTY(QString messengerLink READ messengerLink NOTIFY changed)

 public:
  explicit MessengerViewModel(QObject* parent = nullptr);
  ~MessengerViewModel() override;

  QObject* coreBloc() const;
  void setCoreBloc(QObject* core);
  QObject* bloc() const;
  MessengerBloc* messengerBloc() const { return _bloc.get(); }
  // Makes the tab's machine over `link` (setCoreBloc does it with the main window's).
  void attach(MessengerCoreLink link);

  QString page() const;
  qint64 dialogsWithoutManager() const;
  bool isTakingDialog() const;
  bool canTakeDialog() const { return !isTakingDialog() && dialogsWithoutManager() > 0; }
  qint64 projectId() const;
  QString errorMessage() const;
  MessengerDialogsModel* dialogs() const { return _dialogs; }
  QString telegramLink() const;
  QString viberLink() const;
  QString messengerLink() const;

  Q_INVOKABLE void reload();
  Q_INVOKABLE void takeDialog();
  // Before a chat opens: the main window holds back its notices for this dialog.
  Q_INVOKABLE void openDialog(const QString& dialogId);
  // A chat returned (closed, transferred or left): the open id is cleared and the list reloads.
  // A chat that closed its dialog answers false; that too ends the dialog's time on screen.
  Q_INVOKABLE void chatClosed(const QVariant& result);

 signals:
  void coreBlocChanged();
  void changed();
  // Each new error state, for the alert snack bar.
  void failed(const QString& message);

 private:
  void onState();
  QPointer<QObject> _core;
  // Disposed, never deleted outright: a handler may still be suspended in it.
  struct Disposer {
    void operator()(MessengerBloc* b) const { b->dispose(); }
  };
  std::unique_ptr<MessengerBloc, Disposer> _bloc;
  MessengerDialogsModel* _dialogs;
};
