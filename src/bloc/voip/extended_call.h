#pragma once
// One tracked call and its kinds and statuses, shared by reference between
// the telephony states (the state machine changes a record in place).
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sip {
class Call;
}
class CRMCallData;

enum class ExtendedCallStatuses { init, connecting, progress, ended, busy, declined };
enum class ExtendedCallTypes { incoming, outgoing, powerDialer, deepLink, deepLinkSpy };

QString statusNameOf(ExtendedCallStatuses status);
QString extendedCallTypeName(ExtendedCallTypes type);

struct ExtendedCall {
  ExtendedCallStatuses extendedStatus = ExtendedCallStatuses::progress;
  ExtendedCallTypes extendedType = ExtendedCallTypes::outgoing;
  QString id;            // the call key
  QString nativeCallId;  // a UUID v4 for the native call-screen facade
  QString number;
  std::optional<QString> clientId;
  std::shared_ptr<sip::Call> call;
  qint64 callStart = 0;  // ms since the epoch
  std::optional<QString> clientName;
  std::shared_ptr<const CRMCallData> crmCallData;
  // What the CRM record says, read when the record was attached (the record
  // type belongs to the contacts subsystem).
  std::optional<QString> crmClientName;
  QString crmOrganizationsNames;
  // The power dialer has heard how this call ended (it hears it once).
  bool powerDialerTold = false;

  QString duration() const;
  QString getName(const QString& fallback) const;
  QString getOrganizations(const QString& fallback) const;
  bool isHold() const;
  bool isDialingStatus() const {
    return extendedStatus == ExtendedCallStatuses::init || extendedStatus == ExtendedCallStatuses::connecting;
  }
  bool isIncomingType() const { return extendedType == ExtendedCallTypes::incoming; }
  bool isOutgoingType() const { return extendedType == ExtendedCallTypes::outgoing; }
  bool isNotSpyType() const { return extendedType != ExtendedCallTypes::deepLinkSpy; }
  QString toString() const;
};

using ExtendedCallPtr = std::shared_ptr<ExtendedCall>;

// Call records by key in insertion order; few entries, so a vector serves.
class CallMap {
 public:
  ExtendedCallPtr get(const QString& key) const;
  bool contains(const QString& key) const { return get(key) != nullptr; }
  // Replaces a record of the same key in its place, else appends.
  void put(const QString& key, ExtendedCallPtr call);
  void remove(const QString& key);
  int size() const { return static_cast<int>(_entries.size()); }
  bool isEmpty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }
  const std::vector<std::pair<QString, ExtendedCallPtr>>& entries() const { return _entries; }
  std::vector<ExtendedCallPtr> values() const;
  QStringList keys() const;

 private:
  std::vector<std::pair<QString, ExtendedCallPtr>> _entries;
};
