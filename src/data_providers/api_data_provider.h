#pragma once
// Base of every API data provider: each owns an ApiClient of its own, so
// headers and the back-off counter of one provider never touch another.
#include <QString>

#include <memory>

#include "api/api_client.h"

class APIDataProvider {
 public:
  APIDataProvider() : _apiClient(std::make_unique<ApiClient>()) {}
  virtual ~APIDataProvider() = default;
  APIDataProvider(const APIDataProvider&) = delete;
  APIDataProvider& operator=(const APIDataProvider&) = delete;

  ApiClient& apiClient() const { return *_apiClient; }

  // The local date of now minus daysPeriod days, as yyyy-MM-dd.
  QString getDateFrom(int daysPeriod) const;

 private:
  std::unique_ptr<ApiClient> _apiClient;
};
