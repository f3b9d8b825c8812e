#pragma once
// What the Google sign-in page is opened with.
#include <QString>
#include <QUrl>

struct GoogleSignInArgs {
  QString clientId;
  QString scope;
  QString responseType;
  QString prompt;
  QString nonce;
  QString redirectUri;

  // The authorization endpoint on the configured host, "/o/oauth2/v2/auth",
  // with scope, response_type, redirect_uri, client_id, state ("zvx-app"),
  // nonce and prompt, in that order.
  QUrl urlToGoogleSingIn() const;
  // From the stage's Google OAuth settings and a fresh nonce.
  static GoogleSignInArgs fromStage(const QString& nonce);
};
