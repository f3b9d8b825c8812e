// Classification of failures into ApiException kinds, their translated
// messages, and the SMS error texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "api/api_exception.h"
#include "api/api_response.h"
#include "i18n/i18n.h"
#include "models/json_fields.h"
#include "services/error_mapper.h"
#include "services/translatable_error.h"

namespace {

template <class E>
std::string kindOf(E error) {
  return ApiException::handleException(std::make_exception_ptr(std::move(error)))->kind();
}

TEST(ApiErrors, StatusesMapToKinds) {
  const std::vector<std::pair<std::optional<int>, std::string>> cases{
      {400, "UnauthorizedRequest"}, {401, "UnauthorizedRequest"}, {403, "UnauthorizedRequest"},
      {402, "UnexpectedError"},     {404, "NotFound"},            {405, "UnexpectedError"},
      {407, "UnexpectedError"},     {408, "RequestTimeout"},      {409, "Conflict"},
      {429, "TooManyRequests"},     {500, "InternalServerError"}, {502, "UnexpectedError"},
      {503, "ServiceUnavailable"},  {504, "UnexpectedError"},     {0, "UnexpectedError"},
      {std::nullopt, "UnexpectedError"}};
  for (const auto& [status, kind] : cases) {
    SCOPED_TRACE(status ? *status : -1);
    EXPECT_EQ(ApiException::handleExceptionResponse(status)->kind(), kind);
  }
}

TEST(ApiErrors, CaughtErrorsAreClassifiedByCause) {
  using T = HttpClientError::Type;
  EXPECT_EQ(kindOf(HttpClientError(T::connectionTimeout, "x")), "ConnectTimeout");
  EXPECT_EQ(kindOf(HttpClientError(T::sendTimeout, "x")), "SendTimeout");
  EXPECT_EQ(kindOf(HttpClientError(T::receiveTimeout, "x")), "ReceiveTimeout");
  EXPECT_EQ(kindOf(HttpClientError(T::badCertificate, "x")), "BadCertificate");
  EXPECT_EQ(kindOf(HttpClientError(T::badResponse, "x", 409)), "Conflict");
  EXPECT_EQ(kindOf(HttpClientError(T::badResponse, "x")), "UnexpectedError") << "no status counts as 0";
  EXPECT_EQ(kindOf(HttpClientError(T::cancel, "x")), "RequestCancelled");
  EXPECT_EQ(kindOf(HttpClientError(T::connectionError, "x")), "NoInternetConnection");
  EXPECT_EQ(kindOf(HttpClientError(T::unknown, "x")), "ServiceUnavailable");
  EXPECT_EQ(kindOf(SocketError("refused")), "NoInternetConnection");
  EXPECT_EQ(kindOf(TypeError::subtype("Null", "String")), "UnableToProcess");
  EXPECT_EQ(kindOf(TypeError("Null check operator used on a null value")), "UnexpectedError");
  EXPECT_EQ(kindOf(std::runtime_error("is not a subtype of")), "UnexpectedError") << "only program errors";
  EXPECT_EQ(kindOf(std::logic_error("anything")), "UnexpectedError");
  EXPECT_EQ(kindOf(42), "UnexpectedError");
  EXPECT_EQ(kindOf(JsonReadError("\"result\": expected an object, got string")), "UnableToProcess")
      << "a provider's strict read of an answer is a type error of that answer";
  EXPECT_EQ(kindOf(FormatError("bad")), "UnexpectedError") << "FormatException is for a format error of the classification itself";
  try {
    (void)nlohmann::ordered_json(nullptr).get<std::string>();
    FAIL();
  } catch (...) {
    EXPECT_STREQ(ApiException::handleException(std::current_exception())->kind(), "UnableToProcess")
        << "a wrong-type read of a JSON value";
  }
}

TEST(ApiErrors, ResponseErrorKeepsAnApiExceptionAndRethrowKeepsItsKind) {
  const ApiResponse r = ApiResponse::error(std::make_exception_ptr(ErrorResponse(QStringLiteral("server says no"))));
  EXPECT_EQ(r.status, ApiResponseStatus::error);
  EXPECT_STREQ(r.exception->kind(), "ErrorResponse");
  EXPECT_EQ(r.exception->message(), QStringLiteral("server says no"));
  EXPECT_THROW(ApiException::rethrow(std::make_exception_ptr(Conflict())), Conflict);
  EXPECT_THROW(ApiException::rethrow(std::make_exception_ptr(SocketError("x"))), NoInternetConnection);
  EXPECT_THROW(r.exception->raise(), ErrorResponse);
}

TEST(ApiErrors, MessagesAreTranslatedWhenMade) {
  auto& t = i18n::Translations::instance();
  t.setDirectory(QStringLiteral(":/i18n"));
  ASSERT_TRUE(t.init(QStringLiteral("en"), QStringLiteral("en")));
  EXPECT_EQ(NoInternetConnection().message(), QStringLiteral("No internet connection"));
  EXPECT_EQ(QString::fromUtf8(NoInternetConnection().what()), QStringLiteral("No internet connection"));
  EXPECT_EQ(RequestTimeout().message(), ConnectTimeout().message()) << "the two share their text";
  ASSERT_TRUE(t.setLanguage(QStringLiteral("uk")));
  EXPECT_EQ(NoInternetConnection().message(), QStringLiteral("Немає з'єднання з інтернетом"));
  EXPECT_EQ(ErrorResponse(QStringLiteral("Invalid to")).message(), QStringLiteral("Invalid to")) << "never translated";
  t.setLanguage(QStringLiteral("en"));
}

TEST(ApiErrors, SmsErrorsMapToTextsWithOrWithoutSupportLink) {
  auto byError = [](const QString& message) {
    return TranslatableError::getErrorByException(std::make_exception_ptr(ErrorResponse(message)));
  };
  EXPECT_EQ(byError(QStringLiteral("Text too long")), (TranslatableError{QStringLiteral("Maximum SMS message length reached."), false}));
  EXPECT_EQ(byError(QStringLiteral("Unauthorized ip")),
            (TranslatableError{QStringLiteral("An error has occurred, please try again or contact "), true}));
  EXPECT_EQ(byError(QStringLiteral("Invalid from")).text, byError(QStringLiteral("Validation error")).text);
  EXPECT_EQ(byError(QStringLiteral("Some other failure")), (TranslatableError{QStringLiteral("Some other failure"), false}));
  EXPECT_EQ(ErrorMapper::errorMap().size(), 10);
  int withLink = 0;
  for (const auto& e : ErrorMapper::errorMap()) withLink += e.withSupportLink;
  EXPECT_EQ(withLink, 8);
  // A kind maps by its translated message, which is not an SMS error.
  EXPECT_EQ(TranslatableError::getErrorByException(std::make_exception_ptr(NotFound())).text, NotFound().message());
}

}  // namespace
