/*
 * Reads typed values out of JSON records and throws on what does not fit. The typed readers fetch
 * their value through member and check its JSON type before converting it. Those that allow
 * absence ask isAbsent first and pass on only a present, non-null value.
 */
#include "models/json_fields.h"

namespace {
[[noreturn]] void fail(const char* key, const char* expected, const Json& got) {
  throw JsonReadError(std::string("\"") + key + "\": expected " + expected + ", got " + got.type_name());
}
}  // namespace

const Json& JsonFields::object(const Json& j, const char* what) {
  if (!j.is_object()) throw JsonReadError(std::string(what) + ": expected an object, got " + j.type_name());
  return j;
}

const Json& JsonFields::member(const Json& j, const char* key) {
  if (!j.is_object()) throw JsonReadError(std::string("\"") + key + "\": the record is not an object");
  auto it = j.find(key);
  // A null member still counts as present here; the caller's type check refuses it.
  if (it == j.end()) throw JsonReadError(std::string("\"") + key + "\": missing");
  return *it;
}

QString JsonFields::text(const Json& j, const char* key) {
  const Json& v = member(j, key);
  if (!v.is_string()) fail(key, "a text", v);
  return q(v.get<std::string>());
}

std::optional<QString> JsonFields::optionalText(const Json& j, const char* key) {
  // contains() is false for a value that is not an object, so such a record gives none.
  if (isAbsent(j, key)) return std::nullopt;
  return text(j, key);
}

bool JsonFields::boolean(const Json& j, const char* key) {
  const Json& v = member(j, key);
  if (!v.is_boolean()) fail(key, "a boolean", v);
  return v.get<bool>();
}

bool JsonFields::booleanOr(const Json& j, const char* key, bool fallback) {
  if (isAbsent(j, key)) return fallback;
  return boolean(j, key);
}

qint64 JsonFields::integer(const Json& j, const char* key) {
  const Json& v = member(j, key);
  // A whole number written as a float is refused: 400 passes, 400.0 throws.
  if (!v.is_number_integer()) fail(key, "an integer", v);
  return v.get<qint64>();
}

double JsonFields::real(const Json& j, const char* key) {
  const Json& v = member(j, key);
  if (!v.is_number()) fail(key, "a number", v);
  return v.get<double>();
}

double JsonFields::realOr(const Json& j, const char* key, double fallback) {
  if (isAbsent(j, key)) return fallback;
  return real(j, key);
}
