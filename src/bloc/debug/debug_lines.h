#pragma once
// What the debug page shows of the stored records: lines of "key: value",
// every value passed through an allow-list of keys. A key the list does not
// name (a secret, or one added later) shows a fixed mask that does not tell
// its length, so no new field can leak by being forgotten here.
#include <QString>
#include <QStringList>

#include "models/json_fields.h"

namespace debug_lines {

inline const QString kMask = QStringLiteral("••••••••");

// The value with every key outside the allow-list masked.
Json maskUser(const Json& user);
Json maskSettings(const Json& settings);
Json maskDebugConfig(const Json& config);

// One "key: value" line per key of an object (its text form; texts unquoted).
QStringList lines(const Json& object);

}  // namespace debug_lines
