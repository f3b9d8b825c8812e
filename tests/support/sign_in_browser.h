#pragma once
// The "system browser" of the Google sign-in tests: follows the local
// service's stand-in authorisation page to the app link it offers.
#include <QUrl>

namespace testing_support {

// The "zavotel-oauth:" link of the page at url (after its redirects), or an empty URL.
QUrl followSignInPage(const QUrl& url);

}  // namespace testing_support
