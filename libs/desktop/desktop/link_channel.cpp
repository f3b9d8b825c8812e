#include "desktop/link_channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/log.h"

namespace desktop {

namespace {
const QString kLinkChannelTag = QStringLiteral("LinkChannel");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// The user id of the process at the other end of a connected local socket, or -1.
long long peerUid(QLocalSocket& socket) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return -1;
  return static_cast<long long>(cred.uid);
}
}  // namespace

bool LinkChannel::privateFolder(const QString& folder, QString* why) {
  const QByteArray path = QFile::encodeName(folder);
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    *why = QStringLiteral("cannot read %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = folder + QStringLiteral(" is not a folder");
    return false;
  }
  if (st.st_uid != ::getuid()) {
    *why = QStringLiteral("%1 belongs to user %2, not to this user").arg(folder).arg(st.st_uid);
    return false;
  }
  if ((st.st_mode & 0077) != 0) {
    *why = QStringLiteral("%1 is open to others (mode %2)").arg(folder).arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return false;
  }
  return true;
}

bool LinkChannel::checkFolder(const QString& name) {
  // A bare name lives in the shared temporary folder, which is open to all by design; the client never uses one.
  if (!name.contains(QLatin1Char('/'))) return true;
  QString why;
  if (privateFolder(QFileInfo(name).absolutePath(), &why)) return true;
  vx::logd::e(kLinkChannelTag, QStringLiteral("the link socket's folder is refused: ") + why);
  return false;
}

LinkChannel::LinkChannel(QString name, QObject* parent) : QObject(parent), _name(std::move(name)) {}

LinkChannel::~LinkChannel() = default;

LinkChannel& LinkChannel::instance() {
  static LinkChannel* channel = new LinkChannel();
  return *channel;
}

QString LinkChannel::defaultName() {
  // The runtime folder belongs to the user alone (Qt checks its owner and mode).
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    // A fallback in the shared temporary folder, made user-only. Another user
    // may have made it first: listen() and forward() refuse a folder that is
    // not this user's own with that mode.
    folder = QDir::tempPath() + QStringLiteral("/voxline-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
  }
  return folder + QStringLiteral("/voxline-links");
}

QString LinkChannel::linkArgument(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.isEmpty() || a.startsWith(QLatin1Char('-')) || a.size() > kMaxLinkBytes) continue;
    const QUrl url(a, QUrl::StrictMode);
    // Two letters at least, so that a drive letter or a plain path is no link.
    if (url.isValid() && url.scheme().size() >= 2 && url.scheme() != QStringLiteral("file")) return a;
  }
  return {};
}

bool LinkChannel::forward(const QString& name, const QString& link, int timeoutMs) {
  const QByteArray bytes = link.toUtf8();
  if (bytes.size() > kMaxLinkBytes || bytes.contains('\n')) return false;
  if (!checkFolder(name)) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  // A sign-in code goes to no other user's process.
  if (const long long uid = peerUid(socket); uid != static_cast<long long>(::getuid())) {
    vx::logd::e(kLinkChannelTag, QStringLiteral("forward: the listener on %1 runs as user %2; the link is not handed over").arg(name).arg(uid));
    socket.abort();
    return false;
  }
  socket.write(bytes + '\n');
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (answer.size() < kAnswer.size()) {
    if (!socket.waitForReadyRead(timeoutMs)) break;
    answer += socket.readAll();
  }
  socket.abort();
  return answer.startsWith(kAnswer);
}

bool LinkChannel::isListening() const { return _server && _server->isListening(); }

bool LinkChannel::listen() {
  if (isListening()) return true;
  if (!_server) {
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _server->setMaxPendingConnections(kMaxConnections);
    connect(_server, &QLocalServer::newConnection, this, &LinkChannel::onNewConnection);
  }
  if (!checkFolder(_name)) return false;
  // Qt puts an owner-only socket in place by renaming, which would take the
  // name from a running instance: ask first whether somebody answers there.
  {
    QLocalSocket probe;
    probe.connectToServer(_name);
    if (probe.waitForConnected(500)) {
      probe.abort();
      vx::logd::w(kLinkChannelTag, QStringLiteral("listen: another instance listens on ") + _name);
      return false;
    }
  }
  // Nobody answers: a socket file a crashed run left, if any.
  QLocalServer::removeServer(_name);
  if (_server->listen(_name)) return true;
  vx::logd::e(kLinkChannelTag, QStringLiteral("listen: ") + _name, _server->errorString());
  return false;
}

void LinkChannel::onNewConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    const long long uid = peerUid(*socket);
    if (uid != static_cast<long long>(::getuid())) {
      vx::logd::w(kLinkChannelTag, QStringLiteral("a connection of user %1 is refused").arg(uid));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (_peers.size() >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    _peers.insert(socket, {});
    socket->setReadBufferSize(kMaxLinkBytes + 2);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    // A peer that does not finish its line in time is cut off.
    QTimer::singleShot(kReadTimeoutMs, socket, [this, socket] { drop(socket); });
  }
}

void LinkChannel::onReadyRead(QLocalSocket* socket) {
  if (!_peers.contains(socket)) return;
  QByteArray& buffer = _peers[socket];
  buffer += socket->read(kMaxLinkBytes + 2 - buffer.size());
  const qsizetype end = buffer.indexOf('\n');
  if (end < 0) {
    if (buffer.size() > kMaxLinkBytes) {
      vx::logd::w(kLinkChannelTag, QStringLiteral("a link over ") + QString::number(kMaxLinkBytes) + QStringLiteral(" bytes is refused"));
      drop(socket);
    }
    return;
  }
  QString link;
  const bool raise = end == 0;  // a start without a link
  const bool ok = raise || acceptable(buffer.left(end), &link);
  if (!ok) {
    vx::logd::w(kLinkChannelTag, QStringLiteral("a link that is no text is refused"));
    drop(socket);
    return;
  }
  socket->write(kAnswer);
  socket->flush();
  _peers.remove(socket);
  socket->disconnect(this);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromServer();
  if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
  if (!raise) {
    hand(link);
  } else if (_raiseReceiver) {
    QTimer::singleShot(0, this, [this] {
      if (_raiseReceiver) _raiseReceiver();
    });
  }
}

void LinkChannel::drop(QLocalSocket* socket) {
  if (!_peers.remove(socket)) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

bool LinkChannel::acceptable(const QByteArray& bytes, QString* text) {
  if (bytes.isEmpty() || bytes.size() > kMaxLinkBytes) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(bytes);
  if (decoder.hasError()) return false;
  for (const QChar c : decoded)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  *text = decoded;
  return true;
}

void LinkChannel::post(const QString& link) {
  if (link.isEmpty()) return;
  hand(link);
}

void LinkChannel::hand(const QString& link) {
  if (_waiting.size() >= kMaxWaitingLinks) {
    vx::logd::w(kLinkChannelTag, QStringLiteral("hand: too many links wait; this one is dropped"));
    return;
  }
  _waiting.append(link);
  if (_receiver) QTimer::singleShot(0, this, &LinkChannel::flushWaiting);
}

bool LinkChannel::subscribe(Receiver receiver) {
  if (!receiver) return false;
  _receiver = std::move(receiver);
  if (!_waiting.isEmpty()) QTimer::singleShot(0, this, &LinkChannel::flushWaiting);
  return true;
}

void LinkChannel::flushWaiting() {
  while (_receiver && !_waiting.isEmpty()) {
    const QString link = _waiting.takeFirst();
    _receiver(link);
  }
}

}  // namespace desktop

#include "moc_link_channel.cpp"
