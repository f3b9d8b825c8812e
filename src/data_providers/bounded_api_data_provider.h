#pragma once
// An API data provider of the contacts, CRM and call-history requests: every
// request ends after a bounded time (a receive time-out of the error model),
// so no screen waits forever, and a failed request's error line leaves out
// the query and body, which carry people's names and numbers.
#include "data_providers/api_data_provider.h"

class BoundedAPIDataProvider : public APIDataProvider {
 public:
  static constexpr int kRequestTimeoutMs = 30000;
  BoundedAPIDataProvider() {
    apiClient().setRequestTimeout(kRequestTimeoutMs);
    apiClient().setPersonalData(true);
  }
};
