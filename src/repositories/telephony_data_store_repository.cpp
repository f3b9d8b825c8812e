/*
 * Keeps one record per party in a hash whose key is derived from the phone number, so reads,
 * writes and removals all go through numberKey and must agree on it. When no key can be formed,
 * the exception is caught and logged here: a read then answers a dummy, and a write or removal
 * changes nothing. Callers therefore get no error from these three.
 */
#include "repositories/telephony_data_store_repository.h"

#include <stdexcept>

#include "app/app_logs.h"
#include "services/check_helper.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"

namespace {
const char* kTelephonyDataStoreRepositoryTag = "TelephonyDataStoreRepository";
}

QString TelephonyDataStoreRepository::cleanedNumber(const QString& number) {
  if (checkNumberIsSip(number)) return number;
  return TransformerHelper::clearedPhoneNumber(number);
}

// The length test looks at the number as written, not at its cleaned form. "101" has 3 characters
// and is its own key; from 6 characters on, the shortened form is the key.
QString TelephonyDataStoreRepository::numberKey(const QString& number) {
  const QString cleaned = cleanedNumber(number);
  if (number.size() < 6) return cleaned;
  return StrHelper::getShortPhoneNumber(cleaned);  // throws for fewer than 9 characters
}

TelephonyData TelephonyDataStoreRepository::getTelephonyData(const std::optional<QString>& number) const {
  AppLogs::d(kTelephonyDataStoreRepositoryTag, QStringLiteral("getTelephonyData: number:") + number.value_or(QString()) + QStringLiteral(" from:"));
  if (!number || number->isEmpty()) return TelephonyData::dummy();
  const QString cleaned = cleanedNumber(*number);
  try {
    const QString key = numberKey(*number);
    auto it = _store.constFind(key);
    if (it != _store.constEnd()) return *it;
  } catch (...) {
    // 6 to 8 characters form no key; the number itself still names the party.
    AppLogs::eCurrent(kTelephonyDataStoreRepositoryTag, QStringLiteral("getTelephonyData: number: ") + *number);
  }
  // Reached both when nothing is stored under the key and when no key could be formed.
  return TelephonyData::dummy(cleaned);
}

void TelephonyDataStoreRepository::removeTelephonyData(const QString& number) {
  try {
    _store.remove(numberKey(number));
  } catch (...) {
    AppLogs::eCurrent(kTelephonyDataStoreRepositoryTag, QStringLiteral("removeTelephonyData: number: ") + number);
  }
}

void TelephonyDataStoreRepository::setTelephonyData(const QString& number, const TelephonyData& data) {
  AppLogs::d(kTelephonyDataStoreRepositoryTag, QStringLiteral("setTelephonyData: number:") + number + QStringLiteral(" name:") + data.name +
                       QStringLiteral(" clientId:") + data.clientId);
  try {
    const QString key = numberKey(number);
    // A record with a real name replaces the stored one whole, its id and organizations included.
    if (checkIsName(data.name)) {
      _store.insert(key, data);
      return;
    }
    // A name found once survives later writes that carry only call data.
    auto it = _store.constFind(key);
    const TelephonyData* stored = it != _store.constEnd() ? &*it : nullptr;
    TelephonyData merged;
    merged.clientId = data.clientId;
    merged.from = data.from;
    merged.to = data.to;
    // An id already stored wins over the incoming one, while clientId, from and to are taken from
    // the new data.
    merged.id = stored && stored->id ? stored->id : data.id;
    // On the first nameless write the cleaned number stands in as the name.
    merged.name = stored ? stored->name : cleanedNumber(number);
    merged.organizations = stored ? stored->organizations : std::nullopt;
    _store.insert(key, merged);
  } catch (...) {
    AppLogs::eCurrent(kTelephonyDataStoreRepositoryTag, QStringLiteral("setTelephonyData: number: ") + number);
  }
}

void TelephonyDataStoreRepository::clear() {
  AppLogs::d(kTelephonyDataStoreRepositoryTag, QStringLiteral("clear"));
  _store = {};
}

void TelephonyDataStoreRepository::removeClient(qint64 contactId) {
  AppLogs::d(kTelephonyDataStoreRepositoryTag, QStringLiteral("removeClient: ") + QString::number(contactId));
  // Matches by id rather than by key, so a contact stored under several numbers loses all of them.
  _store.removeIf([contactId](const QHash<QString, TelephonyData>::iterator& it) { return it->id == contactId; });
}
