#include "app_links.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/app_config.h"
#include "env/env.h"
#include "services/uri_helper.h"

namespace {
// QML reads these as properties, where a thrown error has nowhere to go:
// before the stage is set (a view shown on its own) the links are empty.
QString value(QString (*read)()) { return AppConfig::instance().hasStage() ? read() : QString(); }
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

void AppLinks::setDryRun(bool on) { dryRun = on; }

void AppClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString AppClipboard::text() { return QGuiApplication::clipboard()->text(); }
