#pragma once
// The client's public IP address from the main backend ("getClientIP").
#include <QString>
#include <QCoroTask>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

class ClientIpDataProvider {
 public:
  // Sends one JSON-RPC request to the main backend and answers the decoded
  // answer; fails with the request's error.
  using Rpc = std::function<QCoro::Task<nlohmann::ordered_json>(const QString& method,
                                                                 const nlohmann::ordered_json& params)>;

  explicit ClientIpDataProvider(Rpc rpc = {}) : _rpc(std::move(rpc)) {}

  // The part of "result" before the first ",", unchanged; none without "result".
  QCoro::Task<std::optional<QString>> getClientIp();

  static std::optional<QString> addressFromAnswer(const nlohmann::ordered_json& answer);

 private:
  Rpc _rpc;
};
