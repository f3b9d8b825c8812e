/*
 * Sorts a caught failure into one of the ApiException kinds and gives each kind its translated
 * message. rethrow passes an ApiException on as it is and sends other errors through
 * handleException, whose helper classify throws the error again and picks the kind by the handler
 * that catches it. An HTTP failure is sorted further by its type, and a bad response by its status
 * code. The kinds come back as shared pointers, ready to be stored in an ApiResponse or thrown
 * with raise().
 */
#include "api/api_exception.h"

#include <nlohmann/json.hpp>

#include "base/bounded_json.h"
#include <typeinfo>

#include "i18n/i18n.h"
#include "models/json_fields.h"

// The constructor translates the key at once, so a message already made keeps its language if the
// language changes later. RequestTimeout and ConnectTimeout share one text; only kind() tells them
// apart.
#define VX_API_EXCEPTION_MESSAGE(Name, keyText) \
  QString Name::key() { return keyText; } \
  Name::Name() : ApiException(i18n::tr(key())) {}

VX_API_EXCEPTION_MESSAGE(UnauthorizedRequest, VX_KEY("Unauthorized request error occurred"))
VX_API_EXCEPTION_MESSAGE(NotFound, VX_KEY("Not found request error occurred"))
VX_API_EXCEPTION_MESSAGE(RequestTimeout, VX_KEY("Connection request timeout"))
VX_API_EXCEPTION_MESSAGE(Conflict, VX_KEY("Error due to a conflict"))
VX_API_EXCEPTION_MESSAGE(TooManyRequests, VX_KEY("Too many requests"))
VX_API_EXCEPTION_MESSAGE(InternalServerError, VX_KEY("Internal Server Error"))
VX_API_EXCEPTION_MESSAGE(ServiceUnavailable, VX_KEY("Service unavailable"))
VX_API_EXCEPTION_MESSAGE(ConnectTimeout, VX_KEY("Connection request timeout"))
VX_API_EXCEPTION_MESSAGE(SendTimeout, VX_KEY("Send timeout in connection with API server"))
VX_API_EXCEPTION_MESSAGE(ReceiveTimeout, VX_KEY("Connection receive timeout"))
VX_API_EXCEPTION_MESSAGE(BadCertificate, VX_KEY("Invalid SSL certificate"))
VX_API_EXCEPTION_MESSAGE(RequestCancelled, VX_KEY("Request Cancelled"))
VX_API_EXCEPTION_MESSAGE(NoInternetConnection, VX_KEY("No internet connection"))
VX_API_EXCEPTION_MESSAGE(UnableToProcess, VX_KEY("Unable to process the data"))
VX_API_EXCEPTION_MESSAGE(FormatException, VX_KEY("Format error occurred"))
VX_API_EXCEPTION_MESSAGE(UnexpectedError, VX_KEY("Unexpected error occurred"))
VX_API_EXCEPTION_MESSAGE(AnswerTooLarge, VX_KEY("The answer holds more entries than the application can show"))
#undef VX_API_EXCEPTION_MESSAGE

TypeError TypeError::subtype(const QString& actual, const QString& expected, const char* field) {
  // The words "is not a subtype of" must stay as they are: classify searches for them to choose
  // UnableToProcess. With "Null", "String" and the field "name" the text is: type 'Null' is not a
  // subtype of type 'String' of "name".
  QString text = QStringLiteral("type '%1' is not a subtype of type '%2'").arg(actual, expected);
  if (field) text += QStringLiteral(" of \"%1\"").arg(QLatin1String(field));
  return TypeError(text.toStdString());
}

namespace {

// The error must not be null, since std::rethrow_exception requires a real one. Handlers are tried
// from top to bottom, so a handler for a derived type has to stand above one for its base.
std::shared_ptr<const ApiException> classify(std::exception_ptr error) {
  static const char* kSubtype = "is not a subtype of";
  try {
    std::rethrow_exception(error);
  } catch (const nlohmann::json::type_error&) {
    // Our JSON library's wrong-type read is the subtype mismatch of a typed read.
    return std::make_shared<UnableToProcess>();
  } catch (const TypeError& e) {
    // A TypeError made with another text than that of subtype() counts as a program error and
    // becomes UnexpectedError.
    if (std::string_view(e.what()).find(kSubtype) != std::string_view::npos) return std::make_shared<UnableToProcess>();
    return std::make_shared<UnexpectedError>();
  } catch (const std::bad_cast& e) {
    if (std::string_view(e.what()).find(kSubtype) != std::string_view::npos) return std::make_shared<UnableToProcess>();
    return std::make_shared<UnexpectedError>();
  } catch (const JsonReadError&) {
    // A provider's strict read of an answer: a value of the wrong type.
    return std::make_shared<UnableToProcess>();
  } catch (const vx::JsonTooLargeError&) {
    return std::make_shared<AnswerTooLarge>();
  } catch (const SocketError&) {
    return std::make_shared<NoInternetConnection>();
  } catch (const HttpClientError& e) {
    switch (e.type) {
      case HttpClientError::Type::connectionTimeout: return std::make_shared<ConnectTimeout>();
      case HttpClientError::Type::sendTimeout: return std::make_shared<SendTimeout>();
      case HttpClientError::Type::receiveTimeout: return std::make_shared<ReceiveTimeout>();
      case HttpClientError::Type::badCertificate: return std::make_shared<BadCertificate>();
      // The one type that reads e.status: a 404 becomes NotFound, and a missing status ends as
      // UnexpectedError.
      case HttpClientError::Type::badResponse: return ApiException::handleExceptionResponse(e.status);
      case HttpClientError::Type::cancel: return std::make_shared<RequestCancelled>();
      case HttpClientError::Type::connectionError: return std::make_shared<NoInternetConnection>();
      case HttpClientError::Type::unknown: return std::make_shared<ServiceUnavailable>();
    }
    // Reached only if type holds a value outside the enumerators; it then counts as unknown.
    return std::make_shared<ServiceUnavailable>();
  } catch (...) {
    return std::make_shared<UnexpectedError>();
  }
}

}  // namespace

std::shared_ptr<const ApiException> ApiException::handleException(std::exception_ptr error) {
  try {
    // A FormatError passed in as the error itself ends in the catch-all of classify as
    // UnexpectedError. Only one thrown while a handler there is running gets out to the catch
    // below.
    return classify(error);
  } catch (const FormatError&) {
    return std::make_shared<FormatException>();
  }
}

std::shared_ptr<const ApiException> ApiException::handleExceptionResponse(std::optional<int> status) {
  // A missing status is read as 0 and falls to the default, as does a code without a case, such as
  // 502. 400 shares the answer of 401 and 403.
  switch (status.value_or(0)) {
    case 400:
    case 401:
    case 403: return std::make_shared<UnauthorizedRequest>();
    case 404: return std::make_shared<NotFound>();
    case 408: return std::make_shared<RequestTimeout>();
    case 409: return std::make_shared<Conflict>();
    case 429: return std::make_shared<TooManyRequests>();
    case 500: return std::make_shared<InternalServerError>();
    case 503: return std::make_shared<ServiceUnavailable>();
    default: return std::make_shared<UnexpectedError>();
  }
}

void ApiException::rethrow(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    // raise() throws a copy of the error's own kind, so an ErrorResponse keeps its message. What
    // is thrown inside this handler is not caught by the catch-all next to it, which only lets
    // other errors go on to handleException.
    e.raise();
  } catch (...) {
  }
  handleException(error)->raise();
  throw UnexpectedError();  // not reached: raise() always throws
}
