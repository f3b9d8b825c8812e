// The readers log through the client's logger; under the fuzzer every line is
// dropped (the logger itself is not what is fuzzed).
#include "app/app_logs.h"

QString LogTag::text(bool) const { return _text; }
void AppLogs::d(const LogTag&, const QString&, const QString&, const QString&) {}
void AppLogs::i(const LogTag&, const QString&) {}
void AppLogs::w(const LogTag&, const QString&, const QString&, const QString&) {}
void AppLogs::e(const LogTag&, const QString&, const QString&, const QString&) {}
void AppLogs::eCurrent(const LogTag&, const QString&) {}
