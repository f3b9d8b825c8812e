/*
 * Reads typed values out of parsed JSON and throws one kind of error when a value has the wrong
 * type. The readers that take a key fetch the member through at(), test its type and either return
 * the converted value or call mismatch(). A missing key reaches them as null, so each reader
 * decides alone whether absence fails, gives an empty value or gives a fallback.
 */
#include "models/messenger/messenger_json.h"

#include <cmath>

#include "api/api_exception.h"

namespace messenger_json {

namespace {
// One static null outlives every call, so at() can return a reference to it for a missing key
// without dangling.
const Json& nullValue() {
  static const Json n;
  return n;
}
}  // namespace

QString kindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return QStringLiteral("Null");
    case Json::value_t::string: return QStringLiteral("String");
    case Json::value_t::boolean: return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("int");
    case Json::value_t::number_float: return QStringLiteral("double");
    case Json::value_t::array: return QStringLiteral("List<dynamic>");
    case Json::value_t::object: return QStringLiteral("Map<String, dynamic>");
    default: return QStringLiteral("Object");
  }
}

// Never returns, and the readers rely on that: they convert the value right after their check,
// with no else branch.
void mismatch(const Json& value, const char* expected) {
  throw TypeError::subtype(kindName(value), QString::fromLatin1(expected));
}

// The object check comes first because find() on a non-object reports the end, which would make a
// wrong parent look like a missing key.
const Json& at(const Json& o, const char* key) {
  if (!o.is_object()) mismatch(o, "Map<String, dynamic>");
  auto it = o.find(key);
  return it == o.end() ? nullValue() : *it;
}

const Json& object(const Json& v) {
  if (!v.is_object()) mismatch(v, "Map<String, dynamic>");
  return v;
}

const Json& list(const Json& v) {
  if (!v.is_array()) mismatch(v, "List<dynamic>");
  return v;
}

QString text(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (!v.is_string()) mismatch(v, "String");
  return QString::fromStdString(v.get<std::string>());
}

QString textOrEmpty(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (v.is_null()) return {};
  if (!v.is_string()) mismatch(v, "String?");
  return QString::fromStdString(v.get<std::string>());
}

std::optional<QString> optionalText(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) mismatch(v, "String?");
  return QString::fromStdString(v.get<std::string>());
}

bool flag(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (!v.is_boolean()) mismatch(v, "bool");
  return v.get<bool>();
}

bool flagOr(const Json& o, const char* key, bool fallback) {
  const Json& v = at(o, key);
  if (v.is_null()) return fallback;
  if (!v.is_boolean()) mismatch(v, "bool?");
  return v.get<bool>();
}

// Signed and unsigned integers pass, but 5.0 is a float and fails as "double".
qint64 whole(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (!v.is_number_integer()) mismatch(v, "int");
  return v.get<qint64>();
}

qint64 numberOr0(const Json& o, const char* key) {
  const Json& v = at(o, key);
  if (v.is_null()) return 0;
  if (v.is_number_integer()) return v.get<qint64>();
  if (!v.is_number_float()) mismatch(v, "num?");
  const double d = v.get<double>();
  // Out-of-range or non-finite sizes read as 0 rather than overflowing.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return 0;
  // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<qint64>(std::trunc(d));
}

QString asText(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  // Dumping a string would keep its JSON quotes, hence the separate branch above.
  return QString::fromStdString(v.dump());
}

}  // namespace messenger_json
