#pragma once
// Receives the links the desktop hands to the client and passes each one to
// the handlers of its kind: numbers to call, listen-in requests and the code
// of a Google sign-in. Keeps the number of the last call link so that a link
// that started the client before anybody listened is still dialled.
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/listener_list.h"

struct VoIPHandler {
  std::function<void(const QString& number)> onNumber;
};

struct VoIPSpyCallHandler {
  std::function<void(const QString& number, const QString& spyId, const std::optional<QString>& clientId)> onSpyCall;
};

struct OAuthHandler {
  std::function<void(const QString& code)> onCode;
};

class AppDeepLinking : public QObject, public App {
  Q_OBJECT
 public:
  // Subscribes a receiver of link texts; answers false when no link stream can be had.
  using LinkSource = std::function<bool(std::function<void(const QString& link)> receiver)>;

  static AppDeepLinking& instance();

  void addVoIPHandler(const std::shared_ptr<VoIPHandler>& handler);
  void addVoIPSpyCallHandler(const std::shared_ptr<VoIPSpyCallHandler>& handler);
  void addOauthHandler(const std::shared_ptr<OAuthHandler>& handler);
  // Removes one occurrence.
  void removeOauthHandler(const std::shared_ptr<OAuthHandler>& handler);
  bool hasOauthHandler(const std::shared_ptr<OAuthHandler>& handler) const { return _oauthHandlers.contains(handler); }
  qsizetype oauthHandlerCount() const { return _oauthHandlers.size(); }

  // The number of the last usable call link. It is handed out once: a later
  // sign-in does not dial a number from an old link again.
  std::optional<QString> getInitialNumber();

  // The cleaned number of a call link, or none.
  static std::optional<QString> tryGetDeepLinkParamFromUri(const QUrl& uri);

  // One link text from the desktop (the stream calls this on the UI thread).
  void receiveLink(const QString& text);
  // Calls every OAuth handler with a code that already passed the sign-in gate.
  void deliverOAuthCode(const QString& code);

  // Where the links come from (the single-instance channel unless replaced; for tests).
  void setLinkSource(LinkSource source) { _source = std::move(source); }
  static bool isSupportedScheme(const QString& scheme);

 protected:
  QCoro::Task<bool> initialization() override;

 private:
  AppDeepLinking() = default;
  void voipHandlerRunProcess(const QUrl& uri);
  void voipSpyCallHandlerRunProcess(const QUrl& uri);
  void oauthHandlerRunProcess(const QUrl& uri);

  ListenerList<VoIPHandler> _voipHandlers;
  ListenerList<VoIPSpyCallHandler> _voipSpyCallHandlers;
  ListenerList<OAuthHandler> _oauthHandlers;
  LinkSource _source;
  bool _subscribed = false;
  std::optional<QString> _lastNumber;
};

inline AppDeepLinking& appDeepLinking() { return AppDeepLinking::instance(); }
