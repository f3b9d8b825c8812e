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
  // The refusal says whether the text was too large: the user is told that apart.
  struct Done {
    OJson value;
    std::string error;
    bool tooLarge = false;
  };
  auto work = [](QByteArray bytes, JsonLimits l) -> Done {
    try {
      return {parseJson(bytes, l), {}, false};
    } catch (const JsonTooLargeError& e) {
      return {OJson(), e.what(), true};
    } catch (const std::exception& e) {
      return {OJson(), e.what(), false};
    }
  };
  QFuture<Done> future = QtConcurrent::run(work, std::move(text), limits);
  Done done = co_await future;
  if (done.tooLarge) throw JsonTooLargeError(done.error);
  if (!done.error.empty()) throw JsonInputError(done.error);
  co_return std::move(done.value);
}

}  // namespace vx
