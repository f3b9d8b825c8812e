// The worker-thread side of the bounded parser (kept apart: it is the only
// part that needs threads and coroutines).
#include "base/bounded_json.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <memory>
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
  // Handed back by pointer: awaiting a future copies its result, and a copy
  // of a large value on the UI thread is the stall this worker is for.
  auto work = [](QByteArray bytes, JsonLimits l) -> std::shared_ptr<Done> {
    auto done = std::make_shared<Done>();
    try {
      done->value = parseJson(bytes, l);
    } catch (const JsonTooLargeError& e) {
      done->error = e.what();
      done->tooLarge = true;
    } catch (const std::exception& e) {
      done->error = e.what();
    }
    return done;
  };
  QFuture<std::shared_ptr<Done>> future = QtConcurrent::run(work, std::move(text), limits);
  std::shared_ptr<Done> done = co_await future;
  if (done->tooLarge) throw JsonTooLargeError(done->error);
  if (!done->error.empty()) throw JsonInputError(done->error);
  co_return std::move(done->value);
}

}  // namespace vx
