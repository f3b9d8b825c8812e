#pragma once
// Secrets never reach the log: the values of secret keys in logged JSON data
// and in URL query items are written as "***". Nor does a whole long text.
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace log_mask {

// Key names (letter case ignored) whose values are secrets.
const QStringList& secretKeys();
bool isSecretKey(const QString& key);

QString url(const QString& url);
// The data as one line of JSON with secret values masked, at any depth, and
// each long text cut to its start (its length said).
QString data(const nlohmann::ordered_json& data);

}  // namespace log_mask
