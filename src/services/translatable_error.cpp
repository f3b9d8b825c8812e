/*
 * Reduces an exception to its text and looks that text up in the error map, so both entry points
 * give the same result for the same message.
 */
#include "services/translatable_error.h"

#include "api/api_exception.h"
#include "services/error_mapper.h"

TranslatableError TranslatableError::getErrorByText(const QString& text) {
  const auto& map = ErrorMapper::errorMap();
  auto it = map.constFind(text);
  if (it != map.constEnd()) return *it;
  return {text, false};
}

TranslatableError TranslatableError::getErrorByException(std::exception_ptr error) {
  QString text;
  try {
    // The pointer must hold an exception: rethrowing a null one is undefined.
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("unknown error");
  }
  return getErrorByText(text);
}
