/*
 * Asks for the address through the injected _rpc and picks it out of the answer. A failed request
 * is logged and rethrown, while an answer without a text "result" gives an empty optional.
 */
#include "app/client_ip_data_provider.h"

#include <stdexcept>

#include "app/app_logs.h"
#include "base/async.h"

std::optional<QString> ClientIpDataProvider::addressFromAnswer(const nlohmann::ordered_json& answer) {
  if (!answer.is_object()) return std::nullopt;
  auto it = answer.find("result");
  if (it == answer.end() || !it->is_string()) return std::nullopt;
  const QString result = QString::fromStdString(it->get<std::string>());
  // "a,b" gives "a" and a text without a comma is returned whole; an empty one gives an empty
  // string, not nullopt.
  return result.section(u',', 0, 0);
}

QCoro::Task<std::optional<QString>> ClientIpDataProvider::getClientIp() {
  AppLogs::d("ClientIpDataProvider", QStringLiteral("getClientIp"));
  try {
    if (!_rpc) throw std::runtime_error("no HTTP client for getClientIP");
    const nlohmann::ordered_json answer = co_await _rpc(QStringLiteral("getClientIP"), nlohmann::ordered_json::object());
    co_return addressFromAnswer(answer);
  } catch (...) {
    AppLogs::e("ClientIpDataProvider", QStringLiteral("getClientIp"), vx::currentExceptionText());
    throw;
  }
}
