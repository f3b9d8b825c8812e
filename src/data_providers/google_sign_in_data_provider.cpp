#include "data_providers/google_sign_in_data_provider.h"

#include <QDesktopServices>

#include "app/app_logs.h"

GoogleSignInDataProvider::GoogleSignInDataProvider(Opener opener) : _opener(std::move(opener)) {
  if (!_opener) _opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool GoogleSignInDataProvider::requestToGoogleSignIn(const GoogleSignInArgs& args) {
  const QUrl url = args.urlToGoogleSingIn();
  if (!url.isValid() || url.scheme() != QStringLiteral("https")) {
    AppLogs::w(this, QStringLiteral("requestToGoogleSignIn: cannot open ") + url.toString());
    return false;
  }
  const bool opened = _opener(url);
  AppLogs::d(this, QStringLiteral("requestToGoogleSignIn: opened:") + (opened ? QStringLiteral("true") : QStringLiteral("false")));
  return opened;
}
