#pragma once
// A "zavotel-oauth" link carries a sign-in code. It is taken only while a
// Google sign-in that the user started here is pending, for a bounded time
// and once; any other link is logged and ignored, so a page cannot push a
// code of its choosing into the sign-in.
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class OAuthSignInGate {
 public:
  static constexpr int kPendingSeconds = 600;

  static OAuthSignInGate& instance();

  // The user opened the sign-in page.
  void begin();
  bool isPending() const;
  // True once for a code that arrives while a sign-in is pending.
  bool accept(const QString& code);
  void cancel() { _until.reset(); }

  // For tests: what "now" is.
  void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

 private:
  OAuthSignInGate() = default;
  QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTimeUtc(); }
  std::optional<QDateTime> _until;
  std::function<QDateTime()> _clock;
};
