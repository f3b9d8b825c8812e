#pragma once
// What the telephony machine's files share: the clock, log flags and the checks of values bound for SIP headers.
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace voip_bloc_helpers {

inline qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
inline QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Values that go into a SIP header line: nothing that could end the line.
inline bool isHeaderSafe(const QString& v) {
  for (QChar c : v)
    if (c == u'\r' || c == u'\n' || c == QChar(u'\0')) return false;
  return true;
}

// A user part taken from a remote identity before it goes into a header.
inline bool isSafeUserPart(const QString& user) {
  static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z._+*#-]{1,64}$"));
  return re.match(user).hasMatch();
}

}  // namespace voip_bloc_helpers
