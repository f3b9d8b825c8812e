#pragma once
// Opens the Google sign-in page in the system browser.
#include <QUrl>

#include <functional>

#include "models/google_sign_in_args.h"

class GoogleSignInDataProvider {
 public:
  // How an address is opened; the system browser unless a test replaces it.
  using Opener = std::function<bool(const QUrl&)>;
  explicit GoogleSignInDataProvider(Opener opener = {});

  // Whether the page could be opened.
  bool requestToGoogleSignIn(const GoogleSignInArgs& args);

 private:
  Opener _opener;
};
