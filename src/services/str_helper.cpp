#include "services/str_helper.h"

#include <QRegularExpression>

#include <stdexcept>

#include "i18n/i18n.h"

QString StrHelper::ellipsis(const QString& text, qsizetype n) {
  if (text.size() > n) return text.left(n) + QStringLiteral("...");
  return text;
}

QString StrHelper::getInitials(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.size() == 1) return text;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = text.trimmed().toUpper().split(blanks);
  if (words.size() == 1) {
    const QString& w = words.first();
    if (w.isEmpty()) return {};
    return w.left(2);
  }
  if (words.at(0).isEmpty() || words.at(1).isEmpty()) return {};
  return QString(words.at(0).at(0)) + words.at(1).at(0);
}

QString StrHelper::getShortPhoneNumber(const QString& number) {
  if (number.size() < 9) throw std::invalid_argument("getShortPhoneNumber: a number of at least nine characters");
  return number.right(9);
}

bool StrHelper::comparePhoneNumbers(const QString& a, const std::optional<QString>& b) {
  if (!b) return false;
  auto strip = [](const QString& s) { return s.startsWith(u'+') ? s.mid(1) : s; };
  return strip(a) == strip(*b);
}

std::optional<QString> StrHelper::getPhoneNumberFromDiversion(const QString& value) {
  static const QRegularExpression re(QStringLiteral("<sip:([0-9]+)@"));
  const auto m = re.match(value);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

QString StrHelper::durationText(const QString& statusName, const QString& duration) {
  if (statusName == u"progress" || statusName == u"ended") return duration;
  return VX_TR("Waiting") + QStringLiteral(" ... : ") + duration;
}

QString StrHelper::extendedStatusText(const QString& statusName) {
  if (statusName == u"init") return QStringLiteral("Connecting");
  if (statusName.isEmpty()) return {};
  return statusName.left(1).toUpper() + statusName.mid(1);
}
