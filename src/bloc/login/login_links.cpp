#include "bloc/login/login_links.h"

#include "app/app_config.h"
#include "env/env.h"
#include "services/uri_helper.h"

namespace {
// QML reads these as properties, where a thrown error has nowhere to go:
// before the stage is set (a view shown on its own) the links are empty.
QString value(QString (*read)()) { return AppConfig::instance().hasStage() ? read() : QString(); }
}  // namespace

QString LoginLinks::forgotPassword() const { return value(&Env::forgotPassword); }
QString LoginLinks::termsOfUse() const { return value(&Env::termsOfUse); }
QString LoginLinks::privacyPolicy() const { return value(&Env::privacyPolicy); }
QString LoginLinks::email() const { return value(&Env::email); }
bool LoginLinks::open(const QString& address) const { return !address.isEmpty() && UriHelper::launch(address); }
