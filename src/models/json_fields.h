#pragma once
// Strict readers for the fields of stored records. A wrong or missing value
// throws JsonReadError naming the key, so the caller can log why a record was
// refused and fall back as its rules say.
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonFields {
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  static std::string s(const QString& q) { return q.toStdString(); }

  // The value itself must be an object; `what` names it in the error.
  static const Json& object(const Json& j, const char* what);
  // A required member.
  static const Json& member(const Json& j, const char* key);
  static bool isAbsent(const Json& j, const char* key) { return !j.contains(key) || j.at(key).is_null(); }

  static QString text(const Json& j, const char* key);
  // Missing or null gives none; any other non-text fails.
  static std::optional<QString> optionalText(const Json& j, const char* key);
  static bool boolean(const Json& j, const char* key);
  // Missing or null gives the fallback; any other non-boolean fails.
  static bool booleanOr(const Json& j, const char* key, bool fallback);
  static qint64 integer(const Json& j, const char* key);
  // Any JSON number: a writer that shortens 400.0 to 400 must not make the record unreadable.
  static double real(const Json& j, const char* key);
  static double realOr(const Json& j, const char* key, double fallback);
};
