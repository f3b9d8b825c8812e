#pragma once
// The media peer of the local service: two agents of ours on the local
// registrar with the media engine's test device instead of a sound card.
//  - the echo user answers every call and sends the caller's audio back;
//  - the caller user places calls on the service's order (with the headers
//    the client reads), plays a tone once answered and hangs up.
// Orders arrive on the service's WebSocket channel "media-peer", opened with
// the control token; the peer reports what happened on the same channel.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "sip/user_agent.h"
#include "vxrtc/engine.h"
#include "vxrtc/test_audio.h"

namespace media_peer {

using json = nlohmann::ordered_json;

struct Options {
  QString runtimeDir;     // the service's runtime folder (ca.pem)
  QString serviceFile;    // the HTTP service's description: wsUrl, controlToken, caFile
  QString sipAddress = QStringLiteral("127.0.0.1");
  QString sipDomain = QStringLiteral("voxline.local");
  QString usersFile;      // the demo SIP users (login, password, displayName)
  QString echoUser = QStringLiteral("900");
  QString callerUser = QStringLiteral("800");
  QString spyUser = QStringLiteral("spychannel");  // the listen-in target
  // A demo client's own line (its login is the client's number): an order "from" it calls
  // as that client, as a call from outside reaches a line. Optional in the users file.
  QString clientUser = QStringLiteral("380973759477");
  double toneHz = 440;
  int ringTimeoutMs = 30000;   // an unanswered order is given up after this
  int controlRetryMs = 2000;   // the control channel is reopened this often while down
};

class MediaPeer : public QObject {
  Q_OBJECT
 public:
  explicit MediaPeer(Options options, QObject* parent = nullptr);
  ~MediaPeer() override;

  // Registers the users and opens the control channel; throws when the
  // users file lacks one of them.
  void start();
  // Ends every call, unregisters, closes; `done` runs once both agents are down.
  void stop(std::function<void()> done);

  // What a call order asks for, checked: the target, header lines, tone length.
  struct Order {
    int id = 0;
    QString to;
    QString from;  // empty: the demo caller
    QStringList headerLines;
    int toneMs = 3000;
  };
  // Parses one order frame; throws with the reason when it is malformed.
  static Order parseOrder(const json& frame);

 private:
  struct Listener;
  struct Side {
    std::shared_ptr<vxrtc::TestAudio> audio;
    std::unique_ptr<vxrtc::Engine> engine;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<sip::UserAgent> ua;
  };
  enum class Role { Echo, Caller, Spy };
  Side makeSide(const QString& login, Role role);
  void onSpyCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause);
  void holdOrder(const json& frame);
  void onRefer(const std::shared_ptr<sip::Call>& call, const sip::IncomingRefer& refer);
  bool onReferredCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause);
  void onReinvite(const QString& login, const sip::Message& request);
  // What each side hears: the tone pairs its receiver renders for RFC 4733
  // events, and whether any audio arrives; reported as they change.
  void listen();
  void onEchoCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause);
  void onCallerCall(const std::shared_ptr<sip::Call>& call, sip::CallState state, const sip::Cause& cause);
  void openControl();
  void onControlText(const QString& text);
  void place(const Order& order);
  void report(json event);
  void say(const QString& line) const;
  void checkStopped();
  void finishStop();

  Options _o;
  json _users;
  Side _echo, _caller, _spy, _client;
  QWebSocket _control;
  QTimer _controlRetry;
  QHash<QString, int> _orders;  // call id -> order id
  QHash<QString, QPointer<QTimer>> _timers;  // call id -> ring or tone timer
  QHash<QString, std::weak_ptr<sip::Call>> _referrers;  // call placed for a REFER -> the referring call
  QTimer _listen;
  struct Heard {
    QChar digit;       // the digit sounding now, null when none
    int digitPolls = 0;  // polls the candidate below has lasted
    QChar candidate;
    quint64 fed = 0;     // the meter's frames at the last look
    bool hearing = false;
    int hearingPolls = 0;  // polls the opposite of `hearing` has lasted
  };
  QHash<QString, Heard> _heard;  // login -> what it hears
  bool _stopping = false;
  int _placing = 0;  // the order whose call is being placed
  std::function<void()> _onStopped;
};

}  // namespace media_peer
