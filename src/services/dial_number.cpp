#include "services/dial_number.h"

#include "services/check_helper.h"
#include "services/transformer_helper.h"

QString dialNumber(const QString& number) {
  return checkNumberIsSip(number) ? number : TransformerHelper::clearedPhoneNumber(number);
}
