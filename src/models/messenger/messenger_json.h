#pragma once
// Typed reads of the messenger service's JSON. A missing key or a value of
// another JSON type fails with the subtype error of a typed read, which the
// data providers report as "Unable to process the data".
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

namespace messenger_json {

using Json = nlohmann::ordered_json;

// The typed-read name of a JSON value's kind ("Null", "String", "int", ...).
QString kindName(const Json& value);
[[noreturn]] void mismatch(const Json& value, const char* expected);

// The member, or a null value when it is missing (a missing key reads as null).
const Json& at(const Json& object, const char* key);
const Json& object(const Json& value);  // the value itself must be an object
const Json& list(const Json& value);    // the value itself must be a list

QString text(const Json& object, const char* key);
// Missing or null gives the empty text; another non-text fails.
QString textOrEmpty(const Json& object, const char* key);
std::optional<QString> optionalText(const Json& object, const char* key);
bool flag(const Json& object, const char* key);
bool flagOr(const Json& object, const char* key, bool fallback);
qint64 whole(const Json& object, const char* key);
// Any JSON number truncated to a whole number; missing or null gives 0.
qint64 numberOr0(const Json& object, const char* key);
// Any scalar as text (a number gives its decimal text); null gives "null".
QString asText(const Json& value);

}  // namespace messenger_json
