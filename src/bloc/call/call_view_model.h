#pragma once
// What the call screen, its sheets and the dial pad read of the telephony
// state machine, and the events they send it. The screen is stateless: it
// shows the active call of each new telephony state, and this object turns
// that state into the fields QML binds (one change signal per state).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class VoIPBloc;
struct CRMCallData;

class CallViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The telephony state machine (the view context's "voipBloc").
  Q_PROPERTY(QObject* voipBloc READ voipBloc WRITE setVoipBloc NOTIFY voipBlocChanged)

  Q_PROPERTY(bool hasActiveCall READ hasActiveCall NOTIFY changed)
  Q_PROPERTY(QString callId READ callId NOTIFY changed)
  Q_PROPERTY(QString number READ number NOTIFY changed)
  Q_PROPERTY(QString clearedNumber READ clearedNumber NOTIFY changed)
  Q_PROPERTY(QString status READ status NOTIFY changed)  // "init", "progress", ... or empty
  Q_PROPERTY(QString type READ type NOTIFY changed)      // "incoming", "outgoing", ... or empty
  Q_PROPERTY(bool isSpy READ isSpy NOTIFY changed)
  Q_PROPERTY(bool isMuted READ isMuted NOTIFY changed)
  Q_PROPERTY(bool isHeld READ isHeld NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(bool hasOrganizations READ hasOrganizations NOTIFY changed)
  Q_PROPERTY(QString organizations READ organizations NOTIFY changed)
  Q_PROPERTY(QString organizationsTooltip READ organizationsTooltip NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
  Q_PROPERTY(bool callerIsTo READ callerIsTo NOTIFY changed)  // the card's label: "To" or "From"
  Q_PROPERTY(QString fromLine READ fromLine NOTIFY changed)
  Q_PROPERTY(QString toLine READ toLine NOTIFY changed)
  Q_PROPERTY(bool hasContact READ hasContact NOTIFY changed)
  Q_PROPERTY(QVariant contactId READ contactId NOTIFY changed)  // the contact book's id, null without one
  Q_PROPERTY(double projectId READ projectId NOTIFY changed)
  Q_PROPERTY(QString visitorId READ visitorId NOTIFY changed)  // the visitor panel's client id
  // The client id an SMS from the call screen carries: the number's telephony data's, for a number of 6 characters and more.
  Q_PROPERTY(QString smsClientId READ smsClientId NOTIFY changed)
  Q_PROPERTY(int callsCount READ callsCount NOTIFY changed)
  Q_PROPERTY(bool isCloseCallView READ isCloseCallView NOTIFY changed)
  Q_PROPERTY(QString host READ host NOTIFY changed)
  Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY changed)
  Q_PROPERTY(bool powerDialerStrip READ powerDialerStrip NOTIFY changed)
  Q_PROPERTY(int revision READ revision NOTIFY changed)  // counts the states shown
  // The CRM panel: shown for an active call whose cleared number has six characters or more.
  Q_PROPERTY(bool hasCrmPanel READ hasCrmPanel NOTIFY changed)
  // The call's own CRM data as a record value for the CRM caller panel, or null; told only when it changes.
  Q_PROPERTY(QVariant crmCallData READ crmCallData NOTIFY crmCallDataChanged)

 public:
  explicit CallViewModel(QObject* parent = nullptr);

  QObject* voipBloc() const;
  void setVoipBloc(QObject* bloc);

  bool hasActiveCall() const;
  QString callId() const;
  QString number() const;
  QString clearedNumber() const;
  QString status() const;
  QString type() const;
  bool isSpy() const;
  bool isMuted() const;
  bool isHeld() const;
  QString name() const;
  bool hasOrganizations() const;
  QString organizations() const;
  QString organizationsTooltip() const;
  QString statusText() const;
  QString durationText() const;
  bool callerIsTo() const;
  QString fromLine() const;
  QString toLine() const;
  bool hasContact() const;
  QVariant contactId() const;
  double projectId() const;
  QString visitorId() const;
  QString smsClientId() const;
  int callsCount() const;
  bool isCloseCallView() const;
  QString host() const;
  bool crmIntegrationExists() const;
  bool powerDialerStrip() const;
  int revision() const { return _revision; }
  bool hasCrmPanel() const;
  QVariant crmCallData() const { return _crmCallData; }
  Q_INVOKABLE QString prettyNumber(const QString& number) const;

  // The buttons of the bottom bar, read at the press.
  Q_INVOKABLE void pickUp();
  Q_INVOKABLE void declineIncoming();
  // "Hangup call" of a talking call (by type) or of a call being dialled (by status).
  Q_INVOKABLE void hangUp();
  Q_INVOKABLE void mute();
  Q_INVOKABLE void unmute();
  Q_INVOKABLE void pause();
  Q_INVOKABLE void play();
  Q_INVOKABLE void closeCallView();
  // The dial pad and the sheets: false (nothing sent) with five calls open.
  Q_INVOKABLE bool callNumber(const QString& number);
  // The user shows the intent to call: an offer is gathered ahead (see SIPUARepository::prepareCall).
  Q_INVOKABLE void prepareCall();
  Q_INVOKABLE void sendDtmf(const QString& tone);
  Q_INVOKABLE void blindTransfer(const QString& number);
  // Puts the cleared number on the clipboard.
  Q_INVOKABLE void copyNumber();

 signals:
  void voipBlocChanged();
  void changed();
  void crmCallDataChanged();

 private:
  VoIPBloc* bloc() const;
  // The CRM answer attached to the active call, if any.
  std::shared_ptr<const CRMCallData> crmData() const;
  void updateCrmCallData();
  QPointer<QObject> _bloc;
  // The record the panel was last given, and what it was made from.
  std::shared_ptr<const CRMCallData> _crmSource;
  QVariant _crmCallData;
  QMetaObject::Connection _connection;
  int _revision = 0;
};
