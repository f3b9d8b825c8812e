#pragma once
// One parser for every JSON text that comes from outside the process (HTTP
// answers, event frames, the store file, link payloads, requests to the local
// service). The JSON type copies, dumps and destroys values recursively and
// its ordered objects insert in linear time, so a hostile text could overflow
// the stack or stall the caller; the limits below are checked while parsing,
// before any such value exists.
#include <QByteArray>
#include <QCoroTask>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vx {

struct JsonLimits {
  std::size_t maxBytes = 8u << 20;  // the whole text
  int maxDepth = 64;                // nested objects and arrays
  std::size_t maxKeys = 5000;       // keys of one object

  // The shapes of the entry points. An HTTP answer may be a list of a large
  // project's staff, clients or visitors, keyed by id: 100,000 entries of
  // about 300 bytes each.
  static JsonLimits httpAnswer() { return {32u << 20, 64, 100000}; }
  static JsonLimits eventFrame() { return {1u << 20, 64, 5000}; }
  static JsonLimits storeFile() { return {8u << 20, 64, 5000}; }
  static JsonLimits storeEntry() { return {4u << 20, 64, 5000}; }
};

// Any refusal of an outside JSON text: malformed, invalid UTF-8 or over a limit.
class JsonInputError : public std::runtime_error {
 public:
  explicit JsonInputError(const std::string& what) : std::runtime_error(what) {}
};

// The refusal of a well-formed text that is larger than a limit (bytes or keys
// of one object), as opposed to a malformed or too deeply nested one.
class JsonTooLargeError : public JsonInputError {
 public:
  using JsonInputError::JsonInputError;
};

// Parses `text` into the ordered JSON type or throws JsonInputError with the reason.
nlohmann::ordered_json parseJson(std::string_view text, const JsonLimits& limits = {});
inline nlohmann::ordered_json parseJson(const QByteArray& text, const JsonLimits& limits = {}) {
  return parseJson(std::string_view(text.constData(), std::size_t(text.size())), limits);
}

// Texts of at least this size are parsed on a worker thread by parseJsonAsync.
inline constexpr std::size_t kJsonWorkerThreshold = 256u << 10;

// The same, on a worker thread when the text is large, so that the UI thread
// keeps running; the result comes back on the caller's thread.
QCoro::Task<nlohmann::ordered_json> parseJsonAsync(QByteArray text, JsonLimits limits = {});

}  // namespace vx
