// The worker-thread side of the bounded parser (kept apart: it is the only
// part that needs threads and coroutines).
#include "base/bounded_json.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <string>
#include <utility>

namespace vx {

using OJson = nlohmann::ordered_json;

QCoro::Task<OJson> parseJsonAsync(QByteArray text, JsonLimits limits) {
  if (std::size_t(text.size()) < kJsonWorkerThreshold || std::size_t(text.size()) > limits.maxBytes)
    co_return parseJson(text, limits);
  // The worker answers a value or the refusal's text; exceptions do not cross the future.
  auto work = [](QByteArray bytes, JsonLimits l) -> std::pair<OJson, std::string> {
    try {
      return {parseJson(bytes, l), {}};
    } catch (const std::exception& e) {
      return {OJson(), e.what()};
    }
  };
  QFuture<std::pair<OJson, std::string>> future = QtConcurrent::run(work, std::move(text), limits);
  std::pair<OJson, std::string> done = co_await future;
  if (!done.second.empty()) throw JsonInputError(done.second);
  co_return std::move(done.first);
}

}  // namespace vx
