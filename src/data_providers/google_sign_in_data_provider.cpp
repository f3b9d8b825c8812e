#include "data_providers/google_sign_in_data_provider.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "app/app_logs.h"

namespace {
// The desktop's opener reports a missing or failing browser only through its
// exit status, which the platform's own open call does not wait for: a
// failure would leave the user with nothing on the screen. So the opener is
// run here and given a moment to fail; one that is still busy after it has
// handed the page to a browser that stays in the foreground.
bool openInBrowser(const QUrl& url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(3000)) {
    delete process;
    return false;
  }
  if (process->waitForFinished(1500)) {
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    return ok;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}
}  // namespace

GoogleSignInDataProvider::GoogleSignInDataProvider(Opener opener) : _opener(std::move(opener)) {
  if (!_opener) _opener = openInBrowser;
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
