#pragma once
// The in-memory store of what is known about each number, for the whole run.
#include <QHash>
#include <QString>

#include <optional>

#include "models/telephony_data.h"

class TelephonyDataStoreRepository {
 public:
  TelephonyData getTelephonyData(const std::optional<QString>& number) const;
  void setTelephonyData(const QString& number, const TelephonyData& data);
  void clear();
  // Forgets what is known about one number.
  void removeTelephonyData(const QString& number);
  // Forgets the entries of one contact; live calls of other parties keep theirs.
  void removeClient(qint64 contactId);
  int size() const { return static_cast<int>(_store.size()); }

  // The number as written: a SIP login unchanged, else its digits (after a "*").
  static QString cleanedNumber(const QString& number);
  // The store key; throws std::invalid_argument when none can be formed.
  static QString numberKey(const QString& number);

 private:
  QHash<QString, TelephonyData> _store;
};
