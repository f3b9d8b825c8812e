#pragma once
// The service's data: the fixture files of one demo project, free state for
// the method handlers, what the client sent, the injected faults, and the
// server-event channels.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWebSocket>

#include <deque>
#include <memory>
#include <vector>

#include "registry.h"

namespace service {

// An injected answer or fault (see control.cpp for the keys).
struct Rule {
  int id = 0;
  json spec;
  int remaining = -1;  // -1: until removed
  bool matches(const Request& request, const QString& rpcMethod) const;
};

// The channel the media peer holds open for its orders (see methods/media_peer.cpp).
inline QString mediaPeerChannel() { return QStringLiteral("media-peer"); }
// The channel a WebSocket path names: its last segment ("/ws/notify" is "notify").
// The one derivation, for the token check of the upgrade and for the channel list alike.
inline QString channelName(const QString& path) { return path.section(u'/', -1); }

struct Channel {
  int id = 0;
  QString name;  // "notify", "chat", ...
  QString path;
  QString query;
  json headers = json::object();  // the handshake's headers, names in lower case
  QWebSocket* socket = nullptr;  // owned by State
};

class State : public QObject {
  Q_OBJECT
 public:
  explicit State(QString fixturesDir, QObject* parent = nullptr);

  // Every *.json file of the fixture folder, by base name ("project", "sip_users", ...).
  const json& fixture(const QString& name) const;
  QString fixturesDir() const { return _fixturesDir; }
  // Reloads the fixtures (optionally from another folder) and clears all run-time state.
  bool reset(const QString& fixturesDir, QString* error);

  // The service's own data folder (its runtime folder).
  QString runtimeDir;
  // A file of the runtime folder; empty without one.
  QString runtimeFile(const char* name) const {
    return runtimeDir.isEmpty() ? QString() : runtimeDir + u'/' + QString::fromLatin1(name);
  }
  // The settings copies the clients saved, kept across restarts and removed by reset.
  static constexpr const char* kCloudSettingsFile = "cloud-settings.json";

  // Free state for the method handlers; cleared by reset.
  json data = json::object();

  // The latest requests (at most kMaxRecordedRequests), each with "seq", its number since the last reset.
  json requests = json::array();
  static constexpr std::size_t kMaxRecordedRequests = 2000;
  void recordRequest(json record);
  void clearRequests() {
    requests = json::array();
    _requestSeq = 0;
  }
  json errorReports = json::array();
  json channelFrames = json::array();
  // Every channel connection ever opened, closed ones included, in order.
  json channelLog = json::array();

  // Throws with the reason when the rule is malformed.
  static void checkRule(const json& spec);
  int addRule(const json& spec);
  void clearRules() { _rules.clear(); }
  // The first matching rule, used up once; nothing when none matches.
  std::optional<json> takeRule(const Request& request, const QString& rpcMethod);

  void addChannel(QWebSocket* socket);
  // Sends to every channel of that name ("*" for all); answers how many got it.
  int send(const QString& channel, const QString& text);
  int drop(const QString& channel);
  // Channels that take no new connection until released (a lost event channel); cleared by reset.
  QSet<QString> heldChannels;
  json channels() const;

 private:
  static json describe(const Channel& c);
  quint64 _requestSeq = 0;
  bool load(const QString& dir, QString* error);
  QString _fixturesDir;
  QHash<QString, json> _fixtures;
  std::vector<Rule> _rules;
  int _nextRule = 1;
  std::vector<Channel> _channels;
  int _nextChannel = 1;
};

}  // namespace service
