#pragma once
// Readers of a settings section's keys that never fail: a key that is
// missing, null or of another type (another client version's record) takes
// its fallback, and the section's other keys stand.
#include "models/json_fields.h"

namespace lenient_fields {

inline QString text(const Json& j, const char* key, const QString& fallback) {
  return j.is_object() && j.contains(key) && j.at(key).is_string() ? JsonFields::q(j.at(key).get<std::string>()) : fallback;
}
inline bool boolean(const Json& j, const char* key, bool fallback) {
  return j.is_object() && j.contains(key) && j.at(key).is_boolean() ? j.at(key).get<bool>() : fallback;
}

}  // namespace lenient_fields
