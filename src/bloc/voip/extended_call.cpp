/*
 * Answers questions about a tracked call and keeps call records in order. The display helpers
 * prefer the record's own data and fall back to the caller's text. CallMap searches its vector
 * from the front, and since put() is the one way to add, a key occurs at most once. Records are
 * shared pointers, so a change made through one holder shows in the others.
 */
#include "bloc/voip/extended_call.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "services/transformer_helper.h"
#include "sip/user_agent.h"

QString statusNameOf(ExtendedCallStatuses status) {
  switch (status) {
    case ExtendedCallStatuses::init: return QStringLiteral("init");
    case ExtendedCallStatuses::connecting: return QStringLiteral("connecting");
    case ExtendedCallStatuses::progress: return QStringLiteral("progress");
    case ExtendedCallStatuses::ended: return QStringLiteral("ended");
    case ExtendedCallStatuses::busy: return QStringLiteral("busy");
    case ExtendedCallStatuses::declined: return QStringLiteral("declined");
  }
  // The switch has no default, so compilers can warn about an unhandled status; a value outside
  // the enum gives an empty string.
  return {};
}

QString extendedCallTypeName(ExtendedCallTypes type) {
  switch (type) {
    case ExtendedCallTypes::incoming: return QStringLiteral("incoming");
    case ExtendedCallTypes::outgoing: return QStringLiteral("outgoing");
    case ExtendedCallTypes::powerDialer: return QStringLiteral("powerDialer");
    case ExtendedCallTypes::deepLink: return QStringLiteral("deepLink");
    case ExtendedCallTypes::deepLinkSpy: return QStringLiteral("deepLinkSpy");
  }
  return {};
}

QString ExtendedCall::duration() const {
  // Zero means the call has not started, and without this check the time since 1970 would be
  // shown.
  if (callStart == 0) return TransformerHelper::prettyDurationTransformer(0);
  const qint64 ms = QDateTime::currentMSecsSinceEpoch() - callStart;
  // Rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
  return TransformerHelper::prettyDurationTransformer(std::llround(static_cast<double>(ms) / 1000.0));
}

QString ExtendedCall::getName(const QString& fallback) const {
  QString name = fallback;
  // A name that is present but empty still wins over the ones after it.
  if (clientName)
    name = *clientName;
  else if (crmClientName)
    name = *crmClientName;
  return TransformerHelper::prettyDirectionTransformer(name);
}

QString ExtendedCall::getOrganizations(const QString& fallback) const {
  return crmOrganizationsNames.isEmpty() ? fallback : crmOrganizationsNames;
}

// A record without a SIP call attached counts as not on hold.
bool ExtendedCall::isHold() const { return call && call->state() == sip::CallState::Hold; }

QString ExtendedCall::toString() const {
  return QStringLiteral("ExtendedCall(id: ") + id + QStringLiteral(", number: ") + number + QStringLiteral(", status: ") +
         statusNameOf(extendedStatus) + QStringLiteral(", type: ") + extendedCallTypeName(extendedType) + u')';
}

ExtendedCallPtr CallMap::get(const QString& key) const {
  for (const auto& [k, v] : _entries)
    if (k == key) return v;
  return nullptr;
}

void CallMap::put(const QString& key, ExtendedCallPtr call) {
  for (auto& [k, v] : _entries) {
    if (k == key) {
      v = std::move(call);
      return;
    }
  }
  // Appending may move the vector's storage, so references taken from entries() must not be kept
  // across this.
  _entries.emplace_back(key, std::move(call));
}

void CallMap::remove(const QString& key) {
  // An unknown key changes nothing; the remaining records keep their order.
  std::erase_if(_entries, [&](const auto& e) { return e.first == key; });
}

// Copies the pointers, so the caller can change the map while going through the result.
std::vector<ExtendedCallPtr> CallMap::values() const {
  std::vector<ExtendedCallPtr> out;
  out.reserve(_entries.size());
  for (const auto& e : _entries) out.push_back(e.second);
  return out;
}

QStringList CallMap::keys() const {
  QStringList out;
  for (const auto& e : _entries) out << e.first;
  return out;
}
