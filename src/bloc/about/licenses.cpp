/*
 * Reads the bundled licence list and reshapes it for QML. entries() opens and parses the resource
 * on every call, and entriesVariant() turns its result into maps without the source field.
 */
#include "licenses.h"

#include <QFile>

#include "app/app_logs.h"
#include "models/json_fields.h"

QList<LicenseEntry> Licenses::entries() {
  QList<LicenseEntry> out;
  QFile file(QStringLiteral(":/licenses/licenses.json"));
  if (!file.open(QIODevice::ReadOnly)) {
    AppLogs::e("Licenses", QStringLiteral("entries"), QStringLiteral("no licences list"));
    return out;
  }
  try {
    const Json list = Json::parse(file.readAll().toStdString());
    for (const Json& e : list)
      out.append({JsonFields::text(e, "name"), JsonFields::text(e, "description"), JsonFields::text(e, "source"),
                  JsonFields::text(e, "text")});
  } catch (...) {
    // The error stays here: entries appended before it are still returned, and a failed parse
    // gives an empty list.
    AppLogs::eCurrent("Licenses", QStringLiteral("entries"));
  }
  return out;
}

QVariantList Licenses::entriesVariant() const {
  QVariantList out;
  for (const auto& e : entries()) {
    QString name = e.name;
    // An empty name has no first character to change.
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    out << QVariantMap{{"name", name}, {"description", e.description}, {"text", e.text}};
  }
  return out;
}

#include "moc_licenses.cpp"
