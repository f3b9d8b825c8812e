#pragma once
// The closed set of failures of a request to the service. Each kind carries
// a message translated when the error is made; its text form is that message.
// ErrorResponse carries the (untranslated) message of a JSON-RPC error answer.
#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

class ApiException : public std::exception {
 public:
  const QString& message() const { return _message; }
  QString toString() const { return _message; }
  const char* what() const noexcept override { return _utf8.constData(); }
  // The kind's class name ("NotFound", "ErrorResponse", ...), for logs and tests.
  virtual const char* kind() const noexcept = 0;
  // Throws this error as its own kind.
  [[noreturn]] virtual void raise() const = 0;
  virtual std::shared_ptr<const ApiException> clone() const = 0;

  // The kind for any caught error.
  static std::shared_ptr<const ApiException> handleException(std::exception_ptr error);
  // The kind for an HTTP response with an unaccepted status; no status counts as 0.
  static std::shared_ptr<const ApiException> handleExceptionResponse(std::optional<int> status);
  // What a data provider does with any failure: throw it as an ApiException
  // (an ApiException unchanged, anything else classified).
  [[noreturn]] static void rethrow(std::exception_ptr error);

 protected:
  explicit ApiException(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}

 private:
  QString _message;
  QByteArray _utf8;
};

#define VX_API_EXCEPTION_KIND(Name)                                                            \
  class Name final : public ApiException {                                                     \
   public:                                                                                     \
    Name();                                                                                    \
    static QString key();                                                                      \
    const char* kind() const noexcept override { return #Name; }                               \
    [[noreturn]] void raise() const override { throw *this; }                                  \
    std::shared_ptr<const ApiException> clone() const override { return std::make_shared<Name>(*this); } \
  };

VX_API_EXCEPTION_KIND(UnauthorizedRequest)
VX_API_EXCEPTION_KIND(NotFound)
VX_API_EXCEPTION_KIND(RequestTimeout)
VX_API_EXCEPTION_KIND(Conflict)
VX_API_EXCEPTION_KIND(TooManyRequests)
VX_API_EXCEPTION_KIND(InternalServerError)
VX_API_EXCEPTION_KIND(ServiceUnavailable)
VX_API_EXCEPTION_KIND(ConnectTimeout)
VX_API_EXCEPTION_KIND(SendTimeout)
VX_API_EXCEPTION_KIND(ReceiveTimeout)
VX_API_EXCEPTION_KIND(BadCertificate)
VX_API_EXCEPTION_KIND(RequestCancelled)
VX_API_EXCEPTION_KIND(NoInternetConnection)
VX_API_EXCEPTION_KIND(UnableToProcess)
VX_API_EXCEPTION_KIND(FormatException)
VX_API_EXCEPTION_KIND(UnexpectedError)
// An answer larger than the client reads (a list of more entries than the caps allow).
VX_API_EXCEPTION_KIND(AnswerTooLarge)
#undef VX_API_EXCEPTION_KIND

class ErrorResponse final : public ApiException {
 public:
  explicit ErrorResponse(QString message) : ApiException(std::move(message)) {}
  const char* kind() const noexcept override { return "ErrorResponse"; }
  [[noreturn]] void raise() const override { throw *this; }
  std::shared_ptr<const ApiException> clone() const override { return std::make_shared<ErrorResponse>(*this); }
};

// --- The failures that the classification reads ---

// A failure of the HTTP client, by its cause.
class HttpClientError : public std::runtime_error {
 public:
  enum class Type { connectionTimeout, sendTimeout, receiveTimeout, badCertificate, badResponse, cancel, connectionError, unknown };
  HttpClientError(Type type, const QString& detail, std::optional<int> status = std::nullopt)
      : std::runtime_error(detail.toStdString()), type(type), status(status) {}
  Type type;
  std::optional<int> status;  // the response status of a bad response
};

// A failure of the socket below the HTTP client.
class SocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A program error: a value read with the wrong type. Its text says what was
// expected in the form "type 'Null' is not a subtype of type 'String'".
class TypeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
  // With a field, the text ends in ` of "field"`, so a skipped record's log names it.
  static TypeError subtype(const QString& actual, const QString& expected, const char* field = nullptr);
};

// A malformed text met while an error is being classified.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
