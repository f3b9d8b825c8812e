#pragma once
// The service's SMS-sending error messages and what the SMS chat shows for them.
#include <QHash>
#include <QString>

#include "services/translatable_error.h"

class ErrorMapper {
 public:
  static const QHash<QString, TranslatableError>& errorMap();
};
