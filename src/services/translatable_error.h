#pragma once
// A failure text for the user (translated where it is shown) and whether a
// link to the support page follows it.
#include <QString>

#include <exception>

struct TranslatableError {
  QString text;
  bool withSupportLink = false;

  bool operator==(const TranslatableError&) const = default;

  // The text form of the error (an ApiException's message) looked up in
  // ErrorMapper::errorMap; when absent, that text without a support link.
  static TranslatableError getErrorByException(std::exception_ptr error);
  static TranslatableError getErrorByText(const QString& text);
};
