/*
 * Turns a number of days back from now into local date text for request addresses.
 */
#include "data_providers/api_data_provider.h"

#include <QDateTime>

#include "app/app_logs.h"

QString APIDataProvider::getDateFrom(int daysPeriod) const {
  AppLogs::d(this, QStringLiteral("getDateFrom: daysPeriod:") + QString::number(daysPeriod));
  // ISO text starts with yyyy-MM-dd, so the first ten characters drop the time; 0 days gives
  // today.
  return QDateTime::currentDateTime().addDays(-daysPeriod).toString(Qt::ISODate).left(10);
}
