#pragma once
// What the row buttons and the employee card do to telephony: a call in the
// one dial form (a SIP name unchanged, a phone cleared to digits), refused at
// five calls, and a blind transfer that is sent only when it can happen: while
// the active call talks, and never to the user's own extension.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class VoIPBloc;

class TileActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The telephony state machine (the view context's "voipBloc").
  Q_PROPERTY(QObject* voipBloc READ voipBloc WRITE setVoipBloc NOTIFY voipBlocChanged)
  Q_PROPERTY(int callsCount READ callsCount NOTIFY changed)
  // A call is in progress: the active call exists and talks.
  Q_PROPERTY(bool talking READ talking NOTIFY changed)
  // The signed-in user's extension number.
  Q_PROPERTY(QString ownExtension READ ownExtension NOTIFY changed)

 public:
  explicit TileActions(QObject* parent = nullptr);

  QObject* voipBloc() const;
  void setVoipBloc(QObject* bloc);
  int callsCount() const;
  bool talking() const;
  QString ownExtension() const;

  // False (nothing sent) with five calls open or without telephony.
  Q_INVOKABLE bool call(const QString& number, const QString& clientId = {});
  // False (nothing sent) without a talking call, for an empty number or the user's own extension.
  Q_INVOKABLE bool canTransferTo(const QString& number) const;
  Q_INVOKABLE bool transfer(const QString& number);

 signals:
  void voipBlocChanged();
  void changed();

 private:
  VoIPBloc* bloc() const;
  QPointer<QObject> _bloc;
  QMetaObject::Connection _connection;
};
