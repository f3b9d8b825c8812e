/*
 * Exposes the service helpers to QML and adds a few small ones for contacts, display text and
 * state comparison. Most methods forward to a service after adapting the argument: sizes, times
 * and ids arrive as doubles, the number type of QML, and are turned into 64-bit integers. Nothing
 * is kept between calls.
 */
#include "helpers.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>

#include "models/qml_values.h"
#include "services/check_helper.h"
#include "services/dial_number.h"
#include "services/size_helper.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"

QString Helpers::prettyDirection(const QString& text) { return TransformerHelper::prettyDirectionTransformer(text); }
QString Helpers::clearedPhoneNumber(const QString& text) { return TransformerHelper::clearedPhoneNumber(text); }
// The leading "::" selects the free function; without it the method would call itself.
QString Helpers::dialNumber(const QString& text) { return ::dialNumber(text); }
bool Helpers::isSip(const QString& text) { return checkNumberIsSip(text); }
bool Helpers::isValidNumber(const QString& text) { return checkNumberIsValid(text); }
bool Helpers::isFullNumber(const QString& text) { return checkNumberIsFull(text); }
bool Helpers::isEmail(const QString& text) { return checkIsEmail(text); }
// A negative length is treated as 0.
QString Helpers::ellipsis(const QString& text, int n) { return StrHelper::ellipsis(text, n < 0 ? 0 : n); }
QString Helpers::initials(const QString& text) { return StrHelper::getInitials(text); }
QString Helpers::readableSize(double bytes) { return SizeHelper::readableSize(qint64(bytes)); }
QString Helpers::readableCacheSize(double bytes) { return SizeHelper::readableCacheSize(qint64(bytes)); }
QString Helpers::prettyDuration(double seconds) { return TransformerHelper::prettyDurationTransformer(qint64(seconds)); }
QString Helpers::timeSince(double unixSeconds) {
  const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  // Rounded to the nearest second: 60.6 seconds ago counts as 61. A time in the future gives a
  // negative number.
  return TransformerHelper::durationToApproximatelyWordTransformer(qint64(std::llround(now - unixSeconds)));
}

namespace {
ClientContact phoneDirection(const QString& number) {
  ClientContact c;
  // The upper bound is excluded, so the id lies between 1 and 1073741823. It is random and not
  // compared with existing ids.
  c.id = QRandomGenerator::global()->bounded(1, 1 << 30);
  c.type = ClientContactType::phone;
  c.name = QStringLiteral("work");
  c.value = number;
  c.isNew = true;
  return c;
}
}  // namespace

QVariantMap Helpers::newPhoneDirection(const QString& number) { return toVariantMap(phoneDirection(number)); }

QVariantMap Helpers::newClientTemplate(const QString& number, const QString& fullName, const QString& clientId,
                                       double projectId) {
  return toVariantMap(Client::newClientFromTemplate(phoneDirection(number), fullName, clientId, qint64(projectId)));
}

namespace {
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

// Line breaks become blanks; isolate marks of the text's own are dropped, so
// none can close the isolate the text is put in.
QString oneLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Each break character becomes its own blank, so "\r\n" leaves two.
    if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029) {
      out += u' ';
    } else if (u < 0x2066 || u > 0x2069) {
      out += c;
    }
  }
  return out;
}
}  // namespace

// Wraps the text so that its direction does not reorder what stands around it: "a\nb" becomes the
// opening mark, "a b" and the closing mark. Empty text stays empty instead of turning into two
// invisible marks.
QString Helpers::isolated(const QString& text) {
  if (text.isEmpty()) return text;
  return kFirstStrongIsolate + oneLine(text) + kPopDirectionalIsolate;
}

QString Helpers::tooltipText(const QString& text) {
  // Cut before isolating: the closing mark is never cut away.
  return isolated(StrHelper::ellipsis(text, kTooltipLength));
}

// Tells whether a stored name and value pair still describes the given state. A built value that
// is not a map, or is an empty one, matches nothing.
bool Helpers::sameState(const QVariant& built, const QString& name, const QVariant& state) {
  const QVariantMap b = built.toMap();
  return !b.isEmpty() && b.value(QStringLiteral("name")).toString() == name && b.value(QStringLiteral("value")) == state;
}

#include "moc_helpers.cpp"
