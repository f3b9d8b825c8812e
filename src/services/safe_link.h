#pragma once
// What a link that comes from data (a CRM link, a contact direction, a
// visited page, a link in a message) may open. Only web addresses (http and
// https, with a host) and mail addresses are offered; a mail address is
// checked whole and the mailto address is built from it with a query encoder,
// so nothing of the text reaches the mail program's arguments unescaped.
// Anything else is shown as text and not offered.
#include <QString>
#include <QUrl>

namespace safe_link {

enum class Kind { web, mail, text };

struct Link {
  Kind kind = Kind::text;
  QUrl url;  // empty for text
};

// "mailto:<address>[?subject=..&body=..]", a bare mail address, or an http(s) address.
Link classify(const QString& text);
// A whole mail address: one "@", a dotted domain of letters, digits and
// hyphens, a local part without blanks, quotes or URL delimiters.
bool isMailAddress(const QString& address);
// mailto for a checked address (empty when it is not one); subject and body are query-encoded.
QUrl mailto(const QString& address, const QString& subject = {}, const QString& body = {});
QString kindName(Kind kind);  // "web", "mail", "text"

}  // namespace safe_link
