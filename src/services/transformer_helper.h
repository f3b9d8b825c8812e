#pragma once
// Display texts of durations, phone numbers and contact directions, dates and
// query parameters.
#include <QList>
#include <QString>

#include <optional>

class TransformerHelper {
 public:
  static QString prettyDurationTransformer(qint64 seconds);
  static QString prettyDirectionTransformer(const QString& text);
  static QString clearedPhoneNumber(const std::optional<QString>& text);
  static std::optional<QString> getQueryParameterFromUri(const QString& address);
  // Local midnight of the day `days - 1` days before today, and today 23:59:59 (Unix seconds).
  static QList<qint64> getDateFromTo(int days);
  static QString prettyDateTransformer(qint64 seconds, const QString& format = QStringLiteral("dd MMM yyyy"));
  static QString durationToApproximatelyWordTransformer(qint64 seconds);
  static QString getTimeFormatFromSeconds(qint64 seconds);
};
