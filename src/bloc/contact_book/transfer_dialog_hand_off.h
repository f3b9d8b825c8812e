#pragma once
// What the dialog-transfer modal's "Send" does: it hands the transfer to the
// chat's own state machine, the dialog chat's or the SMS chat's, by its
// event. QML: TransferDialogHandOff.send(parentBloc, dialogId, toManagerId,
// message) answers "" once the transfer is handed over, else why it was not
// (translated), so the modal closes as sent only when it really was.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TransferDialogHandOff : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString send(QObject* parentBloc, const QString& dialogId, const QString& toManagerId,
                                  const QString& message);
};
