#include "app/error_filter.h"

#include <QSet>

std::optional<reporting::Event> beforeSendErrorEvent(reporting::Event event) {
  if (event.exceptions.empty()) return event;
  const auto& first = event.exceptions.front();
  if (!first.value) return event;
  // The SIP stack's complaint about a reply's reason phrase is noise.
  if (first.value->toLower().contains(QStringLiteral("invalid reason_phrase"))) return std::nullopt;
  // Connectivity kinds of request errors are expected on a desktop.
  static const QSet<QString> dropped{QStringLiteral("RequestTimeout"), QStringLiteral("ConnectTimeout"),
                                     QStringLiteral("NoInternetConnection"), QStringLiteral("UnexpectedError"),
                                     QStringLiteral("ReceiveTimeout")};
  if (dropped.contains(first.type)) return std::nullopt;
  return event;
}
