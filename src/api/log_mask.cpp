/*
 * Prepares JSON data and URLs for the log by writing "***" over the values of secret keys. data
 * dumps the copy built by masked, while url rewrites the query items. Both ask isSecretKey, so a
 * name added to secretKeys takes effect in both.
 */
#include "api/log_mask.h"

#include <QUrl>
#include <QUrlQuery>

namespace log_mask {
namespace {
const QString kMask = QStringLiteral("***");
constexpr std::size_t kShownTextBytes = 256;

// Recurses into objects and arrays and leaves the input unchanged. The value of a secret key is
// replaced whole, even when it is an object or an array.
nlohmann::ordered_json masked(const nlohmann::ordered_json& j) {
  if (j.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
      out[it.key()] = isSecretKey(QString::fromStdString(it.key())) ? nlohmann::ordered_json(kMask.toStdString()) : masked(it.value());
    return out;
  }
  if (j.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& item : j) out.push_back(masked(item));
    return out;
  }
  if (j.is_string()) {
    // A long text (a customer's message, a file's contents) is logged by its start only.
    const std::string& text = j.get_ref<const std::string&>();
    if (text.size() <= kShownTextBytes) return j;
    // If a two-byte character starts at byte 255, byte 256 is its continuation, so the cut moves
    // back to 255.
    std::size_t cut = kShownTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "… (" + std::to_string(text.size()) + " bytes)";
  }
  return j;
}
}  // namespace

const QStringList& secretKeys() {
  // Names must be in lower case here, because isSecretKey lowers the key before it compares.
  static const QStringList keys{QStringLiteral("password"), QStringLiteral("zvxpassword"), QStringLiteral("auth-key"),
                                QStringLiteral("kongauthkey"), QStringLiteral("token"), QStringLiteral("apitoken"),
                                QStringLiteral("apikey"), QStringLiteral("authorization")};
  return keys;
}

bool isSecretKey(const QString& key) { return secretKeys().contains(key.toLower()); }

QString url(const QString& text) {
  QUrl u(text);
  if (!u.isValid() || !u.hasQuery()) return text;
  QUrlQuery q(u);
  bool changed = false;
  auto items = q.queryItems(QUrl::FullyDecoded);
  for (auto& [k, v] : items) {
    if (!isSecretKey(k)) continue;
    v = kMask;
    changed = true;
  }
  // Without a secret item the text is returned as written, not as QUrl would encode it again.
  if (!changed) return text;
  QUrlQuery out;
  out.setQueryItems(items);
  u.setQuery(out);
  return u.toString();
}

QString data(const nlohmann::ordered_json& j) {
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw.
  return QString::fromStdString(masked(j).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace log_mask
