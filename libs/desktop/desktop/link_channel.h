#pragma once
// The single-instance link channel. The first start of the client listens on a
// per-user local socket (in the runtime folder, owner-only); a later start with
// a link argument hands the link over and ends at once. Links reach the one
// subscriber as texts on the UI thread, in the order they came; links that
// arrive before anybody subscribed wait for the subscriber.
//
// On the wire: the link in UTF-8 followed by "\n"; the listener answers "ok\n"
// once it has taken it. An empty line is a start without a link: the running
// client comes to the front. Anything else (too long, not UTF-8, control
// characters, too slow, too many connections at once) is cut off unanswered.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace desktop {

class LinkChannel : public QObject {
  Q_OBJECT
 public:
  static constexpr qsizetype kMaxLinkBytes = 8 * 1024;
  static constexpr int kReadTimeoutMs = 2000;
  static constexpr int kMaxConnections = 8;
  static constexpr qsizetype kMaxWaitingLinks = 32;

  using Receiver = std::function<void(const QString& link)>;

  explicit LinkChannel(QString name = defaultName(), QObject* parent = nullptr);
  ~LinkChannel() override;

  // The channel of the running client (the default name).
  static LinkChannel& instance();
  // The socket of this user: "voxline-links" in the runtime folder, or, when
  // there is none, in a user-only folder of its own under the temporary folder.
  static QString defaultName();
  // True for a folder (not a link to one) of this user that nobody else may enter; else `why` says why not.
  static bool privateFolder(const QString& folder, QString* why);

  // The link argument of a command line: the first argument with a URI scheme
  // (not an option), or an empty text.
  static QString linkArgument(const QStringList& arguments);
  // Hands one link to the instance listening on `name` (an empty link asks it
  // to come to the front); true once it answered. Refused (logged) when the
  // socket's folder or the listening process is not this user's.
  static bool forward(const QString& name, const QString& link, int timeoutMs = 3000);

  // Starts listening; false when another instance listens already, the
  // socket's folder is not this user's own (logged), or the socket cannot be
  // made. A socket file nobody answers on is replaced. Connections of other
  // users are refused.
  bool listen();
  bool isListening() const;
  QString name() const { return _name; }

  // This start's own link, delivered like one that came over the socket.
  void post(const QString& link);
  // Installs the one receiver; waiting links follow on the next turn of the
  // event loop. Without listen() only this start's own link arrives.
  bool subscribe(Receiver receiver);
  // Runs on the UI thread when a later start without a link hands over.
  void setRaiseReceiver(std::function<void()> receiver) { _raiseReceiver = std::move(receiver); }

 private:
  void onNewConnection();
  void onReadyRead(QLocalSocket* socket);
  void drop(QLocalSocket* socket);
  void hand(const QString& link);
  void flushWaiting();
  static bool acceptable(const QByteArray& bytes, QString* text);
  static bool checkFolder(const QString& name);

  QString _name;
  QLocalServer* _server = nullptr;
  QHash<QLocalSocket*, QByteArray> _peers;  // connections still writing, with what they sent so far
  QStringList _waiting;
  Receiver _receiver;
  std::function<void()> _raiseReceiver;
};

}  // namespace desktop
