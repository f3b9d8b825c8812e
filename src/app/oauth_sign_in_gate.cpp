/*
 * Lets one sign-in code through per begin(), using a single deadline that begin() sets and
 * accept() clears.
 */
#include "app/oauth_sign_in_gate.h"

#include "app/app_logs.h"

OAuthSignInGate& OAuthSignInGate::instance() {
  static OAuthSignInGate gate;
  return gate;
}

void OAuthSignInGate::begin() { _until = now().addSecs(kPendingSeconds); }

// The last second counts: begun at 12:00:00, a sign-in is still pending at 12:10:00.
bool OAuthSignInGate::isPending() const { return _until && now() <= *_until; }

bool OAuthSignInGate::accept(const QString& code) {
  // Returns before the deadline is touched, so a proper link can still follow.
  if (code.isEmpty()) {
    AppLogs::w("OAuthSignInGate", QStringLiteral("accept: a sign-in link without a code is ignored"));
    return false;
  }
  if (!isPending()) {
    AppLogs::w("OAuthSignInGate", QStringLiteral("accept: no Google sign-in is pending; the link is ignored"));
    _until.reset();
    return false;
  }
  _until.reset();  // once
  return true;
}
