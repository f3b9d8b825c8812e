#include "services/dial_number.h"

#include <QRegularExpression>

#include "services/check_helper.h"
#include "services/transformer_helper.h"

QString dialNumber(const QString& number) {
  // Only a number is dialled: a SIP name of letters, digits and . _ ~ - (an
  // optional @host), or a phone of digits and the signs numbers are written
  // with. Anything else ("javascript:alert(1)", a link) dials nothing.
  static const QRegularExpression sipName(QStringLiteral("^[A-Za-z][A-Za-z0-9._~-]*(@[A-Za-z0-9.-]+)?$"));
  static const QRegularExpression phone(QStringLiteral("^[0-9+*#().\\s-]+$"), QRegularExpression::UseUnicodePropertiesOption);
  const QString text = number.trimmed();
  if (checkNumberIsSip(text)) return sipName.match(text).hasMatch() ? text : QString();
  return phone.match(text).hasMatch() ? TransformerHelper::clearedPhoneNumber(text) : QString();
}
