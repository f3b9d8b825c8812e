/*
 * Gives QML the version, links, year and debug flag, along with clipboard, ellipsis and page
 * lookup helpers, mostly by forwarding to other parts of the application.
 */
#include "about_info.h"

#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

#include "app/app_debug.h"
#include "app/app_version.h"
#include "env/env.h"
#include "services/str_helper.h"

QString AboutInfo::fullVersion() { return appVersion().fullName(); }
QString AboutInfo::termsOfUse() { return Env::termsOfUse(); }
QString AboutInfo::support() { return Env::support(); }
int AboutInfo::year() { return QDate::currentDate().year(); }
bool AboutInfo::debugMode() { return appDebug().debugMode(); }

void AboutInfo::copyToClipboard(const QString& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

QString AboutInfo::ellipsis(const QString& text, int length) { return StrHelper::ellipsis(text, length); }

bool AboutInfo::pageExists(const QString& url) {
  const QUrl u(url);
  if (u.scheme() != QStringLiteral("qrc")) return false;
  // QFile names resources with a leading colon, so "qrc:/pages/A.qml" is looked up as
  // ":/pages/A.qml"; other schemes have already been answered with false.
  return QFile::exists(u':' + u.path());
}

#include "moc_about_info.cpp"
