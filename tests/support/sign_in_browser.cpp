/*
 * Plays the browser's part in a sign-in: fetches a page, follows its redirects by hand and takes
 * the app link from the HTML.
 */
#include "sign_in_browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include "test_support.h"

namespace testing_support {

QUrl followSignInPage(const QUrl& url) {
  QNetworkAccessManager nam;
  QUrl next = url;
  // Three requests in all, so two redirects and the page; a third redirect gives an empty URL.
  for (int hop = 0; hop < 3; ++hop) {
    QNetworkRequest req(next);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nam.get(req);
    waitUntil([&] { return reply->isFinished(); }, 10000);
    const QByteArray location = reply->rawHeader("Location");
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    if (!location.isEmpty()) {
      next = url.resolved(QUrl::fromEncoded(location));
      continue;
    }
    const auto m = QRegularExpression(R"(href="(zavotel-oauth://[^"]+)\")").match(page);
    // The HTML attribute writes & as &amp;, so x=1&amp;y=2 is turned back into x=1&y=2.
    if (m.hasMatch()) return QUrl(m.captured(1).replace("&amp;", "&"));
    break;
  }
  return {};
}

}  // namespace testing_support
