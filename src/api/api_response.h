#pragma once
// The answer of one request: completed with the decoded body, or an error
// with its ApiException.
#include <exception>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>

#include "api/api_exception.h"

enum class ApiResponseStatus { completed, error };

struct ApiResponse {
  ApiResponseStatus status = ApiResponseStatus::completed;
  nlohmann::ordered_json data;                   // set only when completed
  std::shared_ptr<const ApiException> exception;  // set only on error
  std::optional<int> httpStatus;                  // the status of an answer refused for it

  static ApiResponse completed(nlohmann::ordered_json data) {
    return {ApiResponseStatus::completed, std::move(data), nullptr, std::nullopt};
  }
  // Any caught error: an ApiException passes unchanged, anything else is classified.
  static ApiResponse error(std::exception_ptr error);
  static ApiResponse error(const ApiException& error) { return {ApiResponseStatus::error, nullptr, error.clone(), std::nullopt}; }

  bool isCompleted() const { return status == ApiResponseStatus::completed; }
};
