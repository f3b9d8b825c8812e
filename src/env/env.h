/*
 * Gives each configuration key a typed getter, so a key name is spelled here and not at the places
 * that use it. A getter asks appConfig() for its current stage and looks the key up there on each
 * call; the class keeps no copy and has no state of its own. Most keys are plain text, two are
 * lists, and sipContactHost is tested for presence before it is read. keys() names the plain text
 * keys once more, so that code can walk through them without calling the getters one by one.
 */
#pragma once
// The build-time configuration keys, each read by name from the stage in force.
#include <QString>
#include <QStringList>

#include "app/app_config.h"

// All members are static, so no object is needed. A new plain text key takes two edits that must
// agree: a getter below and an entry in keys(). The compiler checks neither the spelling of the
// key nor that the two match.
class Env {
 public:
  // The lookup runs when the getter is called, so appConfig() must be ready to give a stage by
  // then; calling one from a static initializer would depend on initialization order. The result
  // is returned by value: a caller that stores it keeps the old text even if another stage comes
  // into force later.
  static QString api() { return appConfig().stage().value(QStringLiteral("api")); }
  static QString apiV3() { return appConfig().stage().value(QStringLiteral("apiV3")); }
  static QString zvxBackendApi() { return appConfig().stage().value(QStringLiteral("zvxBackendApi")); }
  static QString reportsApi() { return appConfig().stage().value(QStringLiteral("reportsApi")); }
  static QString analyticsApi() { return appConfig().stage().value(QStringLiteral("analyticsApi")); }
  static QString reports() { return appConfig().stage().value(QStringLiteral("reports")); }
  static QString miniCRM() { return appConfig().stage().value(QStringLiteral("miniCRM")); }
  static QString lumo() { return appConfig().stage().value(QStringLiteral("lumo")); }
  static QString lumoStorage() { return appConfig().stage().value(QStringLiteral("lumoStorage")); }
  static QString media() { return appConfig().stage().value(QStringLiteral("media")); }
  static QString wss() { return appConfig().stage().value(QStringLiteral("wss")); }
  static QString wssMessageChat() { return appConfig().stage().value(QStringLiteral("wssMessageChat")); }
  static QString wssMessageNotify() { return appConfig().stage().value(QStringLiteral("wssMessageNotify")); }
  static QString powerDialer() { return appConfig().stage().value(QStringLiteral("powerDialer")); }
  static QString platformIntegration() { return appConfig().stage().value(QStringLiteral("platformIntegration")); }
  static QString messengerIntegration() { return appConfig().stage().value(QStringLiteral("messengerIntegration")); }
  static QString viberIntegration() { return appConfig().stage().value(QStringLiteral("viberIntegration")); }
  static QString telegramIntegration() { return appConfig().stage().value(QStringLiteral("telegramIntegration")); }
  static QString sipRealm() { return appConfig().stage().value(QStringLiteral("sipRealm")); }
  static QString appZavotel() { return appConfig().stage().value(QStringLiteral("appZavotel")); }
  static QString support() { return appConfig().stage().value(QStringLiteral("support")); }
  static QString email() { return appConfig().stage().value(QStringLiteral("email")); }
  static QString privacyPolicy() { return appConfig().stage().value(QStringLiteral("privacyPolicy")); }
  static QString termsOfUse() { return appConfig().stage().value(QStringLiteral("termsOfUse")); }
  static QString forgotPassword() { return appConfig().stage().value(QStringLiteral("forgotPassword")); }
  static QString downloadNewVersionUrl() { return appConfig().stage().value(QStringLiteral("downloadNewVersionUrl")); }
  static QString errorReportingDsn() { return appConfig().stage().value(QStringLiteral("errorReportingDsn")); }
  static QString googleOauthClientId() { return appConfig().stage().value(QStringLiteral("googleOauthClientId")); }
  static QString googleOauthHost() { return appConfig().stage().value(QStringLiteral("googleOauthHost")); }
  static QString caFile() { return appConfig().stage().value(QStringLiteral("caFile")); }
  static QString sipDomain() { return appConfig().stage().value(QStringLiteral("sipDomain")); }
  static QString sipServer() { return appConfig().stage().value(QStringLiteral("sipServer")); }
  // The host of the agent's Contact address; by default (no key, or empty) the registration server.
  // Behind a proxy that cannot route to that address a deployment names another one (for example
  // a ".invalid" host, as RFC 7118 suggests).
  static QString sipContactHost() {
    // Presence is asked first, so a stage without the key gives a null QString and value() is not
    // called for it. A caller should test with isEmpty(), which is true for a null string and for
    // an empty one, and then fall back to the registration server.
    return appConfig().stage().has(QStringLiteral("sipContactHost")) ? appConfig().stage().value(QStringLiteral("sipContactHost"))
                                                                      : QString();
  }
  // The list keys go through list() instead of value() and are not in keys(), so code that walks
  // keys() will not meet them.
  static QStringList stunServers() { return appConfig().stage().list(QStringLiteral("stunServers")); }
  static QStringList probeAddresses() { return appConfig().stage().list(QStringLiteral("probeAddresses")); }

  // Every text key of the stage, in the order above (for checks and the debug page).
  static QStringList keys() {
    // Holds 32 names, one for each getter from api() to sipServer(). sipContactHost is left out,
    // as are the two lists. The list is built anew on each call, so a loop should keep the result.
    return {QStringLiteral("api"), QStringLiteral("apiV3"), QStringLiteral("zvxBackendApi"), QStringLiteral("reportsApi"), QStringLiteral("analyticsApi"), QStringLiteral("reports"), QStringLiteral("miniCRM"), QStringLiteral("lumo"), QStringLiteral("lumoStorage"), QStringLiteral("media"), QStringLiteral("wss"), QStringLiteral("wssMessageChat"), QStringLiteral("wssMessageNotify"), QStringLiteral("powerDialer"), QStringLiteral("platformIntegration"), QStringLiteral("messengerIntegration"), QStringLiteral("viberIntegration"), QStringLiteral("telegramIntegration"), QStringLiteral("sipRealm"), QStringLiteral("appZavotel"), QStringLiteral("support"), QStringLiteral("email"), QStringLiteral("privacyPolicy"), QStringLiteral("termsOfUse"), QStringLiteral("forgotPassword"), QStringLiteral("downloadNewVersionUrl"), QStringLiteral("errorReportingDsn"), QStringLiteral("googleOauthClientId"), QStringLiteral("googleOauthHost"), QStringLiteral("caFile"), QStringLiteral("sipDomain"), QStringLiteral("sipServer")};
  }
};
