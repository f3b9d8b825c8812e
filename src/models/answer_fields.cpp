/*
 * Reads typed values out of parsed JSON. The required readers fetch their value through member(),
 * check its kind and throw a TypeError that names the key. The Or and optional variants ask has()
 * first, so a missing key or a null gives the fallback, while a present value of another kind
 * still throws. References returned by object(), list() and childObject() point into the caller's
 * JSON, which must outlive them.
 */
#include "models/answer_fields.h"

#include "app/app_logs.h"

namespace answer_fields {

QString kindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("Null");
    case Json::value_t::string: return QStringLiteral("String");
    case Json::value_t::boolean: return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("int");
    case Json::value_t::number_float: return QStringLiteral("double");
    case Json::value_t::array: return QStringLiteral("List<dynamic>");
    case Json::value_t::object: return QStringLiteral("_Map<String, dynamic>");
    default: return QStringLiteral("Object");
  }
}

// A null pointer is reported as the kind "Null".
void mismatch(const Json* value, const char* expected) {
  throw TypeError::subtype(value ? kindName(*value) : QStringLiteral("Null"), QString::fromLatin1(expected));
}

// The key goes into the text so that a skipped record's log line names the field that did not read.
[[noreturn]] void mismatchAt(const Json& value, const char* expected, const char* key) {
  throw TypeError::subtype(kindName(value), QString::fromLatin1(expected), key);
}

// A value that is not an object counts as having no keys, so textOr and its siblings give their
// fallback for an array instead of throwing.
bool has(const Json& o, const char* key) {
  if (!o.is_object()) return false;
  auto it = o.find(key);
  return it != o.end() && !it->is_null();
}

const Json& object(const Json& value, const char* what) {
  if (!value.is_object()) mismatch(&value, what);
  return value;
}

const Json& member(const Json& o, const char* key) {
  // Static because a reference to it is returned; a local would be gone once the call ends.
  static const Json null;
  // Called for its throw alone. A lookup in an array finds nothing, so without this line it would
  // read as a missing key.
  object(o);
  auto it = o.find(key);
  return it == o.end() ? null : *it;
}

QString text(const Json& o, const char* key) {
  const Json& v = member(o, key);
  if (!v.is_string()) mismatchAt(v, "String", key);
  return QString::fromStdString(v.get_ref<const std::string&>());
}

QString textOr(const Json& o, const char* key, const QString& fallback) {
  return has(o, key) ? text(o, key) : fallback;
}

std::optional<QString> optionalText(const Json& o, const char* key) {
  if (!has(o, key)) return std::nullopt;
  return text(o, key);
}

// Null and a missing key look the same here, since member() gives null for both. An array or
// object has no text form and throws.
QString textForm(const Json& o, const char* key) {
  const Json& v = member(o, key);
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  if (v.is_number_unsigned()) return QString::number(v.get<quint64>());
  if (v.is_number_float()) return QString::number(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  mismatchAt(v, "String", key);
}

qint64 integer(const Json& o, const char* key) {
  const Json& v = member(o, key);
  // True for signed and unsigned integers, false for a float, so 5 reads and 5.0 throws.
  if (!v.is_number_integer()) mismatchAt(v, "int", key);
  return v.get<qint64>();
}

qint64 integerOr(const Json& o, const char* key, qint64 fallback) { return has(o, key) ? integer(o, key) : fallback; }

std::optional<qint64> optionalInteger(const Json& o, const char* key) {
  if (!has(o, key)) return std::nullopt;
  return integer(o, key);
}

bool boolean(const Json& o, const char* key) {
  const Json& v = member(o, key);
  if (!v.is_boolean()) mismatchAt(v, "bool", key);
  return v.get<bool>();
}

bool booleanOr(const Json& o, const char* key, bool fallback) { return has(o, key) ? boolean(o, key) : fallback; }

const Json& list(const Json& o, const char* key) {
  const Json& v = member(o, key);
  if (!v.is_array()) mismatchAt(v, "List<dynamic>", key);
  return v;
}

const Json& childObject(const Json& o, const char* key) {
  const Json& v = member(o, key);
  if (!v.is_object()) mismatchAt(v, "Map<String, dynamic>", key);
  return v;
}

void logSkipped(const char* tag, qsizetype index, const QString& why) {
  AppLogs::w(tag, QStringLiteral("skipped an unreadable record at %1").arg(index), why);
}

}  // namespace answer_fields
