#pragma once
// A SIP user agent over a secure WebSocket: registration with digest
// authentication, calls (INVITE, CANCEL, BYE, re-INVITE and UPDATE for hold),
// REFER with and without Replaces, and answers to MESSAGE, OPTIONS and INFO.
// Transactions follow RFC 3261 §17 for a reliable transport. Everything runs
// on the thread of the event loop that owns the agent; listeners are told
// synchronously, in the order things happen.
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "sip/digest.h"
#include "sip/media.h"
#include "sip/message.h"

namespace sip {

class WsTransport;
class UserAgent;

enum class TransportState { Connecting, Connected, Disconnected };
enum class RegistrationState { None, Registered, Unregistered, RegistrationFailed };
enum class CallState {
  CallInitiation, Progress, Connecting, Accepted, Confirmed, Hold, Unhold, Muted, Unmuted, Ended, Failed
};
enum class CallDirection { Incoming, Outgoing };

// "CALL_INITIATION", "REGISTERED", "CONNECTED", ...
QString toString(CallState state);
QString toString(RegistrationState state);
QString toString(TransportState state);
QString toString(CallDirection direction);  // "INCOMING", "OUTGOING"

// Why a state was reached: the SIP status and reason phrase, and whether
// the other side (or the network) caused it.
struct Cause {
  int statusCode = 0;
  QString reasonPhrase;
  bool remote = false;
  bool isEmpty() const { return statusCode == 0 && reasonPhrase.isEmpty(); }
};

struct UserAgentSettings {
  QUrl webSocketUrl;               // wss://host:5071
  Uri uri;                         // sip:login@host:5071
  Uri contactUri;                  // the SIP URI with ;transport=ws
  Params registerContactParams;    // extra Contact URI parameters of REGISTER
  bool registerAtStart = true;
  int registerExpires = 600;       // seconds
  QString authorizationUser;
  QString displayName;
  QString password;
  QString userAgent;
  int recoveryIntervalMs = 5000;   // a lost transport is retried this often
  int referSubscriptionSeconds = 60;  // the life of the subscription a REFER we accept makes (RFC 3515)
  // A REFER of ours the far end accepted but never finished (no final NOTIFY) fails after this long,
  // or once the subscription the far end's NOTIFY gave expires, whichever comes first.
  int referTimeoutSeconds = 60;
  // An INVITE that would make more than this many calls is answered 486 at once,
  // before any call object or report exists (0: no limit).
  int maxCalls = 0;
  QStringList iceServers;          // handed to media
  bool logging = false;            // every message and report through vx::log
};

// The Replaces reference of an attended transfer (RFC 3891).
struct ReplacesRef {
  QString callId;
  QString toTag;
  QString fromTag;
  bool earlyOnly = false;  // ";early-only": replace an early dialog only

  // "callid;to-tag=a;from-tag=b", the value of a Replaces header.
  QString toString() const;
  // Reads a Replaces value; throws ParseError when a part is missing or holds what a header cannot carry.
  static ReplacesRef parse(QStringView value);
};

// A REFER the far end sent on a call (RFC 3515): the target to call, with the Replaces reference of an
// attended transfer. It waits on the call until the owner follows or declines it.
struct IncomingRefer {
  Uri target;                          // the Refer-To URI without its URI headers
  std::optional<ReplacesRef> replaces;  // the Replaces URI header of the Refer-To, unescaped
  QString referredBy;                  // the raw Referred-By value, empty when none came
  quint32 id = 0;                      // the CSeq of the REFER: the "id" of its subscription
};

// The outcome of a REFER we sent, as the far end reports it: Accepted (202), Progress (a NOTIFY with a
// provisional status), then Succeeded (a NOTIFY with a 2xx) or Failed (the REFER refused, a NOTIFY with
// a final error, or the subscription ended without a final status).
enum class TransferState { Accepted, Progress, Succeeded, Failed };
QString toString(TransferState state);  // "ACCEPTED", "PROGRESS", "SUCCEEDED", "FAILED"

class Call;

class UserAgentListener {
 public:
  virtual ~UserAgentListener() = default;
  virtual void callStateChanged(const std::shared_ptr<Call>& call, CallState state, const Cause& cause) {}
  virtual void registrationStateChanged(RegistrationState state, const Cause& cause) {}
  virtual void transportStateChanged(TransportState state, const Cause& cause) {}
  virtual void newMessage(const Message& message) {}
  virtual void newReinvite(const std::shared_ptr<Call>& call, const Message& request) {}
  // A hold (`hold`) or unhold the far end refused for good, after the retries a 491 asks for; the call
  // keeps its state and the cause carries the last answer.
  virtual void holdFailed(const std::shared_ptr<Call>& call, bool hold, const Cause& cause) {}
  // The far end asked to transfer `call` (a REFER, answered 202 with a NOTIFY "100 Trying"). The owner
  // follows it with Call::followRefer() or declines it with Call::declineRefer(), now or later.
  virtual void referReceived(const std::shared_ptr<Call>& call, const IncomingRefer& refer) {}
  // Each step of a REFER sent on `call` (Call::refer). The cause carries the status of the REFER's answer
  // or of the NOTIFY's sipfrag, and whether the far end (not a timeout or the transport) gave it.
  virtual void transferStateChanged(const std::shared_ptr<Call>& call, TransferState state, const Cause& cause) {}
};

// One call. The agent keeps it while it lasts; holders may keep it after it
// ended to read its last state. Actions on a call that is over throw
// std::logic_error.
class Call : public std::enable_shared_from_this<Call> {
 public:
  ~Call();

  QString id() const { return _id; }
  CallDirection direction() const { return _direction; }
  // HOLD while held by us; ENDED or FAILED once over.
  CallState state() const { return _state; }
  // The last call state that was reported (CONFIRMED, MUTED, HOLD ...).
  CallState lastReportedState() const { return _lastReported; }
  bool isOver() const { return _state == CallState::Ended || _state == CallState::Failed; }
  bool isEstablished() const { return _dialog.has_value() && _confirmed; }
  bool isOnHold() const { return _localHold; }
  bool isMuted() const { return _muted; }

  QString remoteUser() const { return _remote.uri.user; }
  QString remoteDisplayName() const { return _remote.displayName; }
  Uri remoteUri() const { return _remote.uri; }
  // The raw value of the first header of that name in the initial INVITE (received or sent).
  QString initialHeader(QStringView name) const { return _initialInvite.header(name); }
  const Message& initialInvite() const { return _initialInvite; }
  QString callId() const { return _callId; }
  QString localTag() const { return _localTag; }
  QString remoteTag() const { return _remoteTag; }
  MediaSession* media() const { return _media.get(); }

  // Incoming: answer with media options (sends 200 with the SDP answer).
  void answer(const MediaOptions& options = {});
  // Confirmed: BYE. Early: CANCEL (outgoing) or 486 (incoming).
  void hangup();
  // Ends the call with a status for an incoming call not yet answered;
  // otherwise as hangup().
  void terminate(int statusCode = 486, const QString& reason = QString());
  void hold();
  void unhold();
  void mute();
  void unmute();
  // RFC 4733 tones through the media session; false when it cannot send them.
  bool sendDtmf(const QString& tones);
  // REFER to `target` (user part or SIP URI), with a Replaces reference when
  // given (escaped into the Refer-To), and extra header lines ("Name: value").
  // Exactly one Referred-By goes: the one among the extra lines, else our own URI.
  // Its outcome is reported through UserAgentListener::transferStateChanged.
  void refer(const QString& target, const std::optional<ReplacesRef>& replaces = std::nullopt,
             const QStringList& extraHeaders = {});
  // The sipfrag status lines of the NOTIFYs of our REFERs, in order ("SIP/2.0 200 OK").
  QStringList referNotifications() const { return _referNotifications; }

  // The REFER the far end sent that waits for the owner (see UserAgentListener::referReceived).
  std::optional<IncomingRefer> pendingRefer() const { return _pendingRefer; }
  // Follows the pending REFER: calls its target (with its Replaces and Referred-By headers, and the extra
  // lines) and reports that call's progress to the referrer by NOTIFY until it is answered or fails.
  // Answers the new call, or none when it could not be placed (the referrer is told 503).
  std::shared_ptr<Call> followRefer(const MediaOptions& options = {}, const QStringList& extraHeaders = {});
  // Declines the pending REFER: the referrer gets a final NOTIFY with this status.
  void declineRefer(int statusCode = 603);
  // For a call that came with Replaces (RFC 3891): the id of the call it replaced, which the agent ended
  // once this one was answered. Such a call is answered at once with the replaced call's media options.
  QString replacedCallId() const { return _replacedId; }

 private:
  friend class UserAgent;
  struct Dialog {
    QString callId, localTag, remoteTag;
    NameAddr localUri, remoteUri;
    Uri remoteTarget;
    QList<NameAddr> routeSet;
    quint32 localSeq = 0;
    quint32 remoteSeq = 0;
    bool remoteSeqSet = false;
  };

  Call(UserAgent* ua, CallDirection direction);
  UserAgent* agent() const;  // throws when the call is over or the agent is gone

  QPointer<UserAgent> _ua;
  QString _id;
  CallDirection _direction;
  CallState _state = CallState::CallInitiation;
  CallState _lastReported = CallState::CallInitiation;
  NameAddr _remote;
  NameAddr _local;
  Message _initialInvite;  // received (incoming) or sent (outgoing)
  QString _callId, _localTag, _remoteTag;
  std::optional<Dialog> _dialog;
  std::unique_ptr<MediaSession> _media;
  MediaOptions _options;

  // outgoing INVITE
  QString _inviteBranch;
  QByteArray _offer;  // our SDP offer of the initial INVITE
  bool _inviteSent = false;
  quint32 _inviteSeq = 0;
  bool _provisional = false;
  bool _cancelPending = false;
  bool _canceled = false;
  int _authAttempts = 0;
  // incoming INVITE
  bool _answering = false;
  bool _answered = false;
  QByteArray _lastFinal;      // our 2xx to the INVITE, retransmitted until ACK
  std::unique_ptr<QTimer> _retransmit;
  int _retransmitInterval = 0;
  int _retransmitElapsed = 0;
  bool _confirmed = false;
  // in-dialog offers
  bool _reinvitePending = false;
  int _reinviteAttempts = 0;
  std::unique_ptr<QTimer> _reinviteRetry;  // the wait after a 491
  bool _localHold = false;
  // The hold state the user asked for last; a wish made while a re-INVITE is out goes when it is answered.
  std::optional<bool> _holdWish;
  bool _muted = false;
  QStringList _referNotifications;
  bool _transferOpen = false;  // a REFER of ours waits for its final NOTIFY
  bool _transferAccepted = false;  // its acceptance was reported (by the 202 or a NOTIFY ahead of it)
  std::unique_ptr<QTimer> _transferTimer;  // fails that REFER when the final NOTIFY never comes
  // a REFER of the far end
  std::optional<IncomingRefer> _pendingRefer;
  std::weak_ptr<Call> _referrer;  // on a call placed by followRefer(): the call whose REFER it follows
  quint32 _referrerId = 0;
  bool _referNotified = false;    // the final NOTIFY went
  // The subscriptions our 202s to REFERs made, by id, until their final NOTIFY or their expiry.
  struct ReferSubscription {
    QDeadlineTimer expires;
    int lastStatus = 100;
    std::unique_ptr<QTimer> timer;
  };
  std::map<quint32, ReferSubscription> _referSubscriptions;
  // Replaces
  std::weak_ptr<Call> _replaced;
  QString _replacedId;
};

class UserAgent : public QObject {
  Q_OBJECT
 public:
  // `media` makes one session per call and must outlive the agent.
  explicit UserAgent(MediaEngine* media, QObject* parent = nullptr);
  ~UserAgent() override;

  void start(const UserAgentSettings& settings);
  // Ends every call, unregisters when registered, then closes the transport.
  void stop();
  bool isStarted() const { return _started; }
  bool isRegistered() const { return _registration == RegistrationState::Registered; }
  RegistrationState registrationState() const { return _registration; }
  TransportState transportState() const { return _transportState; }
  void registerNow();
  void unregister();

  void addListener(UserAgentListener* listener);
  void removeListener(UserAgentListener* listener);

  // Places a call; none (and only a log line) while the transport is down.
  std::shared_ptr<Call> call(const QString& target, const QStringList& extraHeaders = {},
                             const MediaOptions& options = {});
  std::vector<std::shared_ptr<Call>> calls() const;
  const UserAgentSettings& settings() const { return _settings; }

  // Sends a raw message as it is (tests and tools only).
  bool sendRaw(const QByteArray& data);

 signals:
  // Every message in and out, before it is handled (diagnostics and tests).
  void messageSent(const QByteArray& data);
  void messageReceived(const QByteArray& data);

 private:
  friend class Call;
  struct ClientTx {
    QString branch;
    QString method;
    Message request;
    std::function<void(const Message&)> onResponse;
    std::unique_ptr<QTimer> timeout;
    bool provisional = false;
    // An INVITE answered 2xx stays (RFC 6026 "Accepted") to ACK the retransmitted 2xx and the answers of
    // other forks; the remote tags it has seen.
    bool accepted = false;
    QStringList answeredTags;
  };
  struct ServerTx {
    QString key;
    Message request;
    QByteArray lastResponse;
    int lastStatus = 0;
    std::unique_ptr<QTimer> expiry;
  };

  void log(const QString& message) const;
  void onTransportConnected();
  void onTransportDisconnected(const QString& reason, bool byLocal);
  void onMessage(const QByteArray& data);
  void answerMalformed(const QByteArray& data, const QString& error);
  void onRequest(const Message& request);
  void onResponse(const Message& response);

  // building blocks
  QString newTag() const;
  QString newBranch() const;
  QString newCallId() const;
  Via localVia(const QString& branch) const;
  NameAddr localContact() const;
  Uri targetUri(const QString& target) const;
  bool send(const Message& message);
  void sendRequest(Message request, std::function<void(const Message&)> onResponse);
  // Ends a pending client transaction with a response made here (timeout, transport failure).
  void failClientTx(const QString& key, int status, const QString& reason);
  Message makeResponse(const Message& request, int status, const QString& reason = QString(),
                       const QString& toTag = QString()) const;
  QByteArray respond(const Message& request, int status, const QString& reason = QString(),
               const QString& toTag = QString(), const QByteArray& body = {}, const QString& contentType = {},
               const QStringList& extra = {});
  Message inDialogRequest(Call::Dialog& dialog, const QString& method) const;
  void finishServerTx(const QString& key, int afterMs);

  // registration
  void sendRegister(int expires);
  void onRegisterResponse(const Message& response, int expires);
  void setRegistration(RegistrationState state, const Cause& cause);
  void scheduleRefresh(int seconds);

  // calls
  void report(const std::shared_ptr<Call>& call, CallState state, const Cause& cause = {});
  void endCall(const std::shared_ptr<Call>& call, CallState state, const Cause& cause);
  std::shared_ptr<Call> findCall(const QString& callId, const QString& localTag, const QString& remoteTag) const;
  std::shared_ptr<Call> findCallById(const QString& id) const;
  QCoro::Task<> startOutgoing(std::shared_ptr<Call> call, QStringList extraHeaders);
  void sendInvite(const std::shared_ptr<Call>& call, const QStringList& extraHeaders, const QString& authHeader,
                  const QString& authValue);
  void onInviteResponse(const std::shared_ptr<Call>& call, const Message& response, const QStringList& extraHeaders);
  void sendAck(const std::shared_ptr<Call>& call, quint32 seq);
  void applyRemoteAnswer(const std::shared_ptr<Call>& call, const Message& m, const QString& what);
  void createClientDialog(const std::shared_ptr<Call>& call, const Message& response);
  void finishStop();
  void sendCancel(const std::shared_ptr<Call>& call);
  void sendBye(const std::shared_ptr<Call>& call);
  // ACKs a 2xx to an INVITE of ours that no call owns any more (given up, or another fork's answer), from
  // the response alone; with `bye` the dialog it made is ended at once.
  void ackUnwanted2xx(const Message& response, bool bye);
  void onIncomingInvite(const Message& request);
  QCoro::Task<> answerCall(std::shared_ptr<Call> call, MediaOptions options);
  void onAck(const Message& request);
  void onCancel(const Message& request);
  void onInDialogRequest(const std::shared_ptr<Call>& call, const Message& request);
  QCoro::Task<> answerOffer(std::shared_ptr<Call> call, Message request);
  QCoro::Task<> sendReinvite(std::shared_ptr<Call> call, bool hold);
  // Sends the re-INVITE of the call's latest hold wish when none is out and it differs from its state.
  void followHoldWish(const std::shared_ptr<Call>& call);
  void startRetransmit(const std::shared_ptr<Call>& call);
  void stopRetransmit(const std::shared_ptr<Call>& call);
  void sendRefer(const std::shared_ptr<Call>& call, const QString& target, const std::optional<ReplacesRef>& replaces,
                 const QStringList& extraHeaders);
  void onRefer(const std::shared_ptr<Call>& call, const Message& request);
  void onReferNotify(const std::shared_ptr<Call>& call, const Message& request);
  // (Re)arms the time-out of the open transfer on `call` to fire in `seconds` unless it fires sooner.
  void armTransferTimeout(const std::shared_ptr<Call>& call, int seconds, bool restart);
  void reportTransfer(const std::shared_ptr<Call>& call, TransferState state, const Cause& cause);
  // A NOTIFY of the REFER subscription `id` on `call` with a sipfrag status line; `final` ends it.
  void sendReferNotify(const std::shared_ptr<Call>& call, quint32 id, int status, const QString& reason, bool final);
  void openReferSubscription(const std::shared_ptr<Call>& call, quint32 id);
  // Mirrors the progress of a call placed for a REFER to its referrer.
  void notifyReferrer(const std::shared_ptr<Call>& call, CallState state, const Cause& cause);
  std::shared_ptr<Call> followRefer(const std::shared_ptr<Call>& call, const MediaOptions& options,
                                    const QStringList& extraHeaders);
  // The answer to an INVITE with Replaces: 0 to go on, else the status that refuses it.
  int checkReplaces(const Message& request, std::shared_ptr<Call>& replaced);
  void endReplaced(const std::shared_ptr<Call>& call);
  void reap(const std::shared_ptr<Call>& call);

  MediaEngine* _mediaEngine;
  UserAgentSettings _settings;
  std::unique_ptr<WsTransport> _transport;
  QTimer _reconnect;
  QTimer _refresh;
  QTimer _stopTimer;
  bool _started = false;
  bool _stopping = false;
  TransportState _transportState = TransportState::Disconnected;
  RegistrationState _registration = RegistrationState::None;
  std::vector<UserAgentListener*> _listeners;

  std::map<QString, std::unique_ptr<ClientTx>> _clientTx;  // branch + method
  std::map<QString, std::unique_ptr<ServerTx>> _serverTx;  // branch + method
  std::vector<std::shared_ptr<Call>> _calls;

  QString _viaHost;
  QString _registerCallId;
  QString _registerFromTag;
  quint32 _registerSeq = 0;
  int _registerAuthAttempts = 0;
  long long _refusedOverLimit = 0;  // INVITEs answered 486 for the call limit
  bool _registerPending = false;
  std::optional<DigestChallenge> _lastChallenge;
  QString _lastChallengeHeader;
  DigestAuthenticator _digest;
  quint32 _outOfDialogSeq = 0;
};

}  // namespace sip
