/*
 * Gives QML the configured links, two ways to open an address, and the clipboard. open() hands its
 * address to the platform as it stands, while openFromData() first classifies the text and refuses
 * what is neither a web nor a mail link. Both end by emitting opened() with the outcome, refusals
 * included.
 */
#include "app_links.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/app_config.h"
#include "env/env.h"
#include "services/safe_link.h"
#include "services/uri_helper.h"

namespace {
// QML reads these as properties, where a thrown error has nowhere to go:
// before the stage is set (a view shown on its own) the links are empty.
QString value(QString (*read)()) { return AppConfig::instance().hasStage() ? read() : QString(); }
// Shared by all AppLinks objects; while it is on, UriHelper is not called and an accepted address
// counts as opened.
bool dryRun = false;
}  // namespace

QString AppLinks::forgotPassword() const { return value(&Env::forgotPassword); }
QString AppLinks::termsOfUse() const { return value(&Env::termsOfUse); }
QString AppLinks::privacyPolicy() const { return value(&Env::privacyPolicy); }
QString AppLinks::email() const { return value(&Env::email); }

bool AppLinks::open(const QString& address) {
  const bool ok = !address.isEmpty() && (dryRun || UriHelper::launch(address));
  emit opened(address, ok);
  return ok;
}

bool AppLinks::openFromData(const QString& text) {
  const safe_link::Link link = safe_link::classify(text);
  if (link.kind == safe_link::Kind::text) {
    // A refusal announces the original text, since there is no link to show in its place.
    emit opened(text, false);
    return false;
  }
  const QString address = link.url.toString(QUrl::FullyEncoded);
  const bool ok = dryRun || UriHelper::launch(address);
  emit opened(address, ok);
  return ok;
}

QString AppLinks::kindOf(const QString& text) const { return safe_link::kindName(safe_link::classify(text).kind); }

QString AppLinks::mailto(const QString& address, const QString& subject, const QString& body) const {
  return safe_link::mailto(address, subject, body).toString(QUrl::FullyEncoded);
}

void AppLinks::setDryRun(bool on) { dryRun = on; }

void AppClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString AppClipboard::text() { return QGuiApplication::clipboard()->text(); }

#include "moc_app_links.cpp"
