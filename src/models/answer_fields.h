#pragma once
// Typed reads of the service's answers. A missing required value or a value of
// another type throws TypeError in the "is not a subtype of" form, which the
// error model turns into "Unable to process the data". readEach reads a list
// element by element and skips (and logs) the elements that do not read, so
// one bad record never costs the rest of a page.
#include <QList>
#include <QString>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/api_exception.h"

namespace answer_fields {

using Json = nlohmann::ordered_json;

// The JSON kind by the names the error texts use ("Null", "String", ...).
QString kindName(const Json& value);
[[noreturn]] void mismatch(const Json* value, const char* expected);

// Present means present and not null.
bool has(const Json& object, const char* key);
const Json& object(const Json& value, const char* what = "Map<String, dynamic>");
const Json& member(const Json& object, const char* key);  // null when absent

QString text(const Json& object, const char* key);
QString textOr(const Json& object, const char* key, const QString& fallback = {});
std::optional<QString> optionalText(const Json& object, const char* key);
// A text as it is, a number as its decimal text, "" for null or missing.
QString textForm(const Json& object, const char* key);
qint64 integer(const Json& object, const char* key);
qint64 integerOr(const Json& object, const char* key, qint64 fallback);
std::optional<qint64> optionalInteger(const Json& object, const char* key);
bool boolean(const Json& object, const char* key);
bool booleanOr(const Json& object, const char* key, bool fallback);
const Json& list(const Json& object, const char* key);
const Json& childObject(const Json& object, const char* key);

// Reads every element with `read`; an element that throws is skipped and
// logged under `tag` with its position (never its content).
template <class T>
QList<T> readEach(const Json& items, const char* tag, const std::function<T(const Json&)>& read);

void logSkipped(const char* tag, qsizetype index, const QString& why);

template <class T>
QList<T> readEach(const Json& items, const char* tag, const std::function<T(const Json&)>& read) {
  if (!items.is_array() && !items.is_object()) mismatch(&items, "List<dynamic>");
  QList<T> out;
  out.reserve(qsizetype(items.size()));
  qsizetype index = 0;
  for (const Json& item : items) {
    try {
      out.append(read(item));
    } catch (const std::exception& e) {
      logSkipped(tag, index, QString::fromUtf8(e.what()));
    }
    ++index;
  }
  return out;
}

}  // namespace answer_fields
