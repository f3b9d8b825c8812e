/*
 * Keeps one handler list for the whole process, logs additions and removals, and passes a
 * delivered code to the handlers in it.
 */
#include "app/oauth_handlers.h"

#include "app/app_logs.h"

OAuthHandlers& OAuthHandlers::instance() {
  static OAuthHandlers handlers;
  return handlers;
}

void OAuthHandlers::addOauthHandler(const std::shared_ptr<OAuthHandler>& handler) {
  AppLogs::d(QStringLiteral("AppDeepLinking"), QStringLiteral("addOauthHandler"));
  _handlers.add(handler);
}

void OAuthHandlers::removeOauthHandler(const std::shared_ptr<OAuthHandler>& handler) {
  AppLogs::d(QStringLiteral("AppDeepLinking"), QStringLiteral("removeOauthHandler"));
  _handlers.remove(handler);
}

void OAuthHandlers::deliver(const QString& code) {
  _handlers.forEach([&](OAuthHandler& h) {
    // onCode may be unset, and calling an empty std::function would throw.
    if (h.onCode) h.onCode(code);
  });
}
