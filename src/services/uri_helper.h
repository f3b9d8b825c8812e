#pragma once
// Opens addresses with the platform's external handler (browser, mail program).
#include <QString>

#include <functional>

class UriHelper {
 public:
  // Called with "Could not launch <address>" when the address cannot be
  // opened; the caller shows it (the alert snack bar) while its view exists.
  using FailureNotice = std::function<void(const QString& text)>;

  // Answers whether the address was handed to a handler.
  static bool launch(const QString& address, const FailureNotice& onFailure = {});
  static bool mailTo(const QString& address, const FailureNotice& onFailure = {});
  // Percent-escapes decoded; the text itself when it holds a broken escape.
  static QString safeDecodeUri(const QString& text);
};
