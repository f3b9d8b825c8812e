#pragma once
// What is known about the other party of a number.
#include <QString>

#include <optional>

struct TelephonyData {
  QString clientId;  // visitor id; "" when unknown
  QString from;
  QString to;        // the number the other party dialled ("Diversion")
  QString name;
  std::optional<QString> organizations;
  std::optional<qint64> id;  // contact id in the contact book

  static TelephonyData dummy(const QString& name = QString()) { return TelephonyData{{}, {}, {}, name, std::nullopt, std::nullopt}; }
  // Keeps client id, from and to; the id only when none is given.
  TelephonyData copyWith(std::optional<qint64> newId, const QString& newName, std::optional<QString> newOrganizations) const {
    TelephonyData d = *this;
    if (newId) d.id = newId;
    d.name = newName;
    d.organizations = std::move(newOrganizations);
    return d;
  }
  bool operator==(const TelephonyData&) const = default;
};
