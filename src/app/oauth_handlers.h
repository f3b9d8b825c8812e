#pragma once
// The process-wide list of OAuth code handlers. The deep-link service hands
// each "zavotel-oauth" code to every registered handler, but only after
// AuthenticationRepository::acceptOAuthCode(code) let it through, so a page
// cannot push a code of its choosing into a sign-in nobody started.
#include <QString>

#include <functional>
#include <memory>

#include "app/listener_list.h"

struct OAuthHandler {
  std::function<void(const QString& code)> onCode;
};

class OAuthHandlers {
 public:
  static OAuthHandlers& instance();

  void addOauthHandler(const std::shared_ptr<OAuthHandler>& handler);
  // Removes one occurrence.
  void removeOauthHandler(const std::shared_ptr<OAuthHandler>& handler);
  bool contains(const std::shared_ptr<OAuthHandler>& handler) const { return _handlers.contains(handler); }
  qsizetype size() const { return _handlers.size(); }

  // Calls every handler with a code that already passed the sign-in gate.
  void deliver(const QString& code);

 private:
  OAuthHandlers() = default;
  ListenerList<OAuthHandler> _handlers;
};
