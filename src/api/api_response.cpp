/*
 * Wraps a caught error in an ApiResponse, cloning an ApiException and classifying other errors
 * through handleException.
 */
#include "api/api_response.h"

ApiResponse ApiResponse::error(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return ApiResponse::error(e);
  } catch (...) {
  }
  return {ApiResponseStatus::error, nullptr, ApiException::handleException(error), std::nullopt};
}
