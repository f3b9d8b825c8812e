#pragma once
// The calls of the telephony state machine as the main window's call bars
// read them (plain maps, refreshed with every telephony state), and the call
// actions the bars send back to it.
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "bloc/bloc.h"
#include "bloc/voip/voip_state.h"

class VoIPBloc;

class CoreCallBars : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The telephony state machine (the view context's "voipBloc").
  Q_PROPERTY(QObject* voipBloc READ voipBloc WRITE setVoipBloc NOTIFY voipBlocChanged)
  // Every call, in the order the calls arrived; each a map: id, number, name,
  // status, type, duration, isHold, isIncoming, isOutgoing, isDialing.
  Q_PROPERTY(QVariantList calls READ calls NOTIFY changed)
  // The ringing calls.
  Q_PROPERTY(QVariantList callingCalls READ callingCalls NOTIFY changed)
  // The held calls other than the active one.
  Q_PROPERTY(QVariantList heldCalls READ heldCalls NOTIFY changed)
  // Ringing, dialling and held calls.
  Q_PROPERTY(int waitingCount READ waitingCount NOTIFY changed)
  // The active call (an empty map without one).
  Q_PROPERTY(QVariantMap activeCall READ activeCall NOTIFY changed)
  Q_PROPERTY(bool isAutoRouteToCallView READ isAutoRouteToCallView NOTIFY changed)
  // Telephony is connected: the SIP account is registered or its transport is connected.
  Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
  Q_PROPERTY(bool isTransportDisconnected READ isTransportDisconnected NOTIFY changed)
  // The one-shot telephony error's name, or empty; its notice text (a translation key), or empty.
  Q_PROPERTY(QString voIPError READ voIPError NOTIFY changed)
  Q_PROPERTY(QString voIPErrorText READ voIPErrorText NOTIFY changed)

 public:
  explicit CoreCallBars(QObject* parent = nullptr);

  QObject* voipBloc() const;
  void setVoipBloc(QObject* bloc);

  QVariantList calls() const { return _calls; }
  QVariantList callingCalls() const { return _callingCalls; }
  QVariantList heldCalls() const { return _heldCalls; }
  int waitingCount() const { return _waitingCount; }
  QVariantMap activeCall() const { return _activeCall; }
  bool isAutoRouteToCallView() const { return _autoRoute; }
  bool isConnected() const { return _connected; }
  bool isTransportDisconnected() const { return _transportDisconnected; }
  QString voIPError() const { return _voIPError; }
  QString voIPErrorText() const { return _voIPErrorText; }

  // What the avatar shows as connected.
  static bool isConnectedFor(KamailioRegistrationStatus registration, KamailioTransportStatus transport) {
    return registration == KamailioRegistrationStatus::registered || transport == KamailioTransportStatus::connected;
  }

  // Reads the state again (the durations advance between states).
  Q_INVOKABLE void refresh();
  // The live record of a call, an empty map when it is gone.
  Q_INVOKABLE QVariantMap call(const QString& id) const;
  Q_INVOKABLE static QString prettyNumber(const QString& number);

  Q_INVOKABLE void changeActive(const QString& id);
  Q_INVOKABLE void accept(const QString& id);
  Q_INVOKABLE void decline(const QString& id);
  Q_INVOKABLE void end(const QString& id);
  Q_INVOKABLE void attendedTransfer(const QString& id);
  Q_INVOKABLE void endAllCalls();
  Q_INVOKABLE void autoRouteHandled();
  Q_INVOKABLE void clearVoIPError();

 signals:
  void voipBlocChanged();
  void changed();

 private:
  VoIPBloc* machine() const;

  QPointer<bloc::BlocBase> _bloc;
  QMetaObject::Connection _connection;
  QVariantList _calls;
  QVariantList _callingCalls;
  QVariantList _heldCalls;
  int _waitingCount = 0;
  QVariantMap _activeCall;
  bool _autoRoute = false;
  bool _connected = false;
  bool _transportDisconnected = false;
  QString _voIPError;
  QString _voIPErrorText;
  bool _refreshed = false;  // changed() was emitted once
};
