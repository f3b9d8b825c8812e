#pragma once
// The headers each endpoint role needs. A data provider sets them on its own
// client with setHeaders right before its request; they then stay on that
// client. Base addresses are the configuration keys named below (Env::...).
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include "api/api_client.h"

namespace endpoint_roles {

// Main backend (zvxBackendApi), platform integration (platformIntegration) and
// messenger (lumo): JSON-RPC, no headers of their own.

// Staff and departments (apiV3), JSON-RPC.
inline ApiClient::Headers staff(const QString& kongAuthKey) { return {{QStringLiteral("auth-key"), kongAuthKey}}; }
// Reports (reportsApi), JSON-RPC; analytics (analyticsApi), its own envelope by post.
inline ApiClient::Headers reports(const QString& kongAuthKey) { return {{QStringLiteral("apikey"), kongAuthKey}}; }
inline ApiClient::Headers analytics(const QString& kongAuthKey) { return {{QStringLiteral("apikey"), kongAuthKey}}; }
// Mini-CRM (miniCRM), REST.
inline ApiClient::Headers miniCrm(const QString& accessToken, const QString& projectId) {
  return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}, {QStringLiteral("x-project-id"), projectId}};
}
// Saving a mini-CRM client also sets this (and the client keeps it).
inline ApiClient::Headers miniCrmSave() { return {{QStringLiteral("Content-Type"), QStringLiteral("application/ld+json")}}; }
// Power dialer (powerDialer), REST.
inline ApiClient::Headers powerDialer(const QString& projectId, const QString& kongAuthKey) {
  return {{QStringLiteral("x-project-id"), projectId}, {QStringLiteral("auth-key"), kongAuthKey}};
}
// Calls list (api), REST GET: the key travels as the query item "auth-key".
inline QString callsListUrl(const QString& url, const QString& kongAuthKey) {
  QUrl u(url);
  QUrlQuery q(u);
  q.removeAllQueryItems(QStringLiteral("auth-key"));
  q.addQueryItem(QStringLiteral("auth-key"), kongAuthKey);
  u.setQuery(q);
  return u.toString();
}

}  // namespace endpoint_roles
