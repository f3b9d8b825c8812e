/*
 * Builds the address of the Google sign-in page from the stage's OAuth settings. The caller
 * supplies the nonce and keeps its own copy if it wants to compare it later.
 */
#include "models/google_sign_in_args.h"

#include <QUrlQuery>

#include "app/app_config.h"
#include "env/env.h"

QUrl GoogleSignInArgs::urlToGoogleSingIn() const {
  QUrl url(Env::googleOauthHost());
  // Replaces whatever path the configured host address carries.
  url.setPath(QStringLiteral("/o/oauth2/v2/auth"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("scope"), scope);
  q.addQueryItem(QStringLiteral("response_type"), responseType);
  q.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
  q.addQueryItem(QStringLiteral("client_id"), clientId);
  q.addQueryItem(QStringLiteral("state"), QStringLiteral("zvx-app"));
  q.addQueryItem(QStringLiteral("nonce"), nonce);
  q.addQueryItem(QStringLiteral("prompt"), prompt);
  url.setQuery(q);
  return url;
}

GoogleSignInArgs GoogleSignInArgs::fromStage(const QString& nonce) {
  const auto c = appConfig().stage().googleOauthWebAppCredentials();
  // Filled by position in the order the struct declares its fields; all six are QString, so a
  // wrong order would still compile.
  return GoogleSignInArgs{c.value(QStringLiteral("clientId")), c.value(QStringLiteral("scope")),
                          c.value(QStringLiteral("responseType")), c.value(QStringLiteral("prompt")), nonce,
                          c.value(QStringLiteral("redirectUri"))};
}
