/*
 * Turns seconds, phone numbers and addresses into display texts, bare digits or query values,
 * through static functions that mostly work alone. The three duration functions first raise
 * negative input to 0. Dates are written in local time and in the language that i18n::Translations
 * holds at the call.
 */
#include "services/transformer_helper.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include "i18n/i18n.h"
#include "phone_number_mask/phone_number_mask.h"
#include "services/check_helper.h"
#include "services/str_helper.h"

namespace {
QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

QString TransformerHelper::prettyDurationTransformer(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  // Minutes are not carried into hours: 3725 seconds show as 62 minutes and 05 seconds.
  return twoDigits(seconds / 60) + u' ' + VX_TR("min") + QStringLiteral("  ") + twoDigits(seconds % 60) + u' ' +
         VX_TR("sec") + u' ';
}

QString TransformerHelper::prettyDirectionTransformer(const QString& text) {
  // Texts that are not plain phone numbers, and those of five characters or fewer, skip the mask
  // and come back unchanged.
  if (text.contains(u'*') || text.contains(u'@') || text.contains(QStringLiteral("//")) || checkIsName(text) ||
      StrHelper::characterCount(text) <= 5)
    return text;
  static const PhoneNumberMask mask(QStringLiteral("+### ### #### ####"));
  const PhoneNumberMaskResult r = mask.apply(text);
  if (r.hasCountry()) return u'+' + r.formatted;
  QString out = r.formatted;
  const qsizetype plus = out.indexOf(u'+');
  if (plus >= 0) out.remove(plus, 1);
  return out;
}

QString TransformerHelper::clearedPhoneNumber(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return {};
  QString t = *text;
  // Keeps what stands between the first and second star, or after a lone one: "*21*555" gives
  // "21".
  if (t.contains(u'*')) t = t.section(u'*', 1, 1);
  QString digits;
  for (QChar ch : t)
    if (ch >= u'0' && ch <= u'9') digits.append(ch);
  return digits;
}

std::optional<QString> TransformerHelper::getQueryParameterFromUri(const QString& address) {
  const QUrlQuery query(QUrl(address).query());
  // An absent "page" gives nullopt, while "?page=" gives an empty string.
  if (!query.hasQueryItem(QStringLiteral("page"))) return std::nullopt;
  return query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded);
}

QList<qint64> TransformerHelper::getDateFromTo(int days) {
  const QDate today = QDate::currentDate();
  // Today is one of the days: 1 starts at today's midnight, 7 starts six days earlier.
  const QDateTime from(today.addDays(-(days - 1)), QTime(0, 0));
  const QDateTime to(today, QTime(23, 59, 59));
  return {from.toSecsSinceEpoch(), to.toSecsSinceEpoch()};
}

QString TransformerHelper::prettyDateTransformer(qint64 seconds, const QString& format) {
  const QString language = i18n::Translations::instance().language();
  QLocale locale = language.isEmpty() ? QLocale() : QLocale(language);
  if (locale.language() == QLocale::C) {
    // This changes the default locale of the whole process, so later QLocale() objects are en_US
    // as well.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    locale = QLocale();
  }
  return locale.toString(QDateTime::fromSecsSinceEpoch(seconds), format);
}

QString TransformerHelper::durationToApproximatelyWordTransformer(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds >= 86400) return VX_TR("Less than week ago");
  if (seconds >= 3600) return VX_TR("Less than day ago");
  // The hour and day cases are already gone here: 59 is under a minute, 60 falls through to the
  // hour text.
  if (seconds < 60) return VX_TR("Less than minute ago");
  return VX_TR("Less than hour ago");
}

QString TransformerHelper::getTimeFormatFromSeconds(qint64 seconds) {
  if (seconds < 0) seconds = 0;  // a clock that went back shows no negative time
  // Minutes wrap at the hour, so 3725 gives "02:05".
  return twoDigits((seconds / 60) % 60) + u':' + twoDigits(seconds % 60);
}
