#pragma once
// One campaign row of the power dialer, and how its call ended.
#include <QString>

#include <tuple>

struct PowerDialer {
  QString phoneNumber;  // digits only
  bool isLastNumber = false;
  qint64 id = 0;
  QString fio;  // "" when the service sends none
  auto props() const { return std::tie(phoneNumber, isLastNumber, id, fio); }
  bool operator==(const PowerDialer& o) const { return props() == o.props(); }
};

enum class PowerDialerCallCompletionStatus { ok, fail };
inline QString powerDialerCallCompletionStatusName(PowerDialerCallCompletionStatus s) {
  return s == PowerDialerCallCompletionStatus::ok ? QStringLiteral("ok") : QStringLiteral("fail");
}
