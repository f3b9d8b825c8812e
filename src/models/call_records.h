#pragma once
// The call history's records: the calls of the signed-in employee's extension
// and the project's missed calls.
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>
#include <optional>

struct CallAbstract {
  QString clientId;
  QString calldate;  // as the server writes it
  QString caller;
  QString dst;
  QString callType;     // raw: "in", "out", "transitin", "transitout", "callback", ...
  QString disposition;  // raw: "ANSWERED", "NO ANSWER", "BUSY", ...
  QString clientName;
  std::optional<qint64> zvotlContactId;  // the mini-CRM contact; not compared

  // "incoming", "outgoing", "callback" or "internal".
  QString getCallType() const;
  QString getCallerNumber() const;
  QString getClearedPhoneNumber() const;
  QString getFormattedCallerNumber() const;
  // In local time: the interface language's short date and "HH:mm", only "HH:mm" for a call of today; "" when
  // the date does not read.
  QString getCallTime() const;

  bool operator==(const CallAbstract& o) const {
    return clientId == o.clientId && calldate == o.calldate && caller == o.caller && dst == o.dst &&
           callType == o.callType && disposition == o.disposition && clientName == o.clientName;
  }

 protected:
  // The shared keys; `callerKey` is "caller" in the calls list and "client" in missed calls.
  void readCommon(const nlohmann::ordered_json& json, const char* callerKey);
};

struct MyCall : CallAbstract {
  qint64 billsec = 0;

  // Throws TypeError for a contact id that is not a number; a "calldate" that does not
  // read leaves the call without a time.
  static MyCall fromJson(const nlohmann::ordered_json& json);
  QString getDuration() const;
  bool isInternal() const { return callType == u"internal"; }
  bool isNotSuccessFullCall() const;
  bool operator==(const MyCall& o) const { return CallAbstract::operator==(o) && billsec == o.billsec; }
};

struct MissedCall : CallAbstract {
  QString schemeName;

  static MissedCall fromJson(const nlohmann::ordered_json& json);
  bool operator==(const MissedCall& o) const { return CallAbstract::operator==(o) && schemeName == o.schemeName; }
};

// A date-time text of the service: ISO 8601 with "T" or a blank, with or
// without an offset (none means local time). Invalid when it does not read.
QDateTime parseServiceDateTime(const QString& text);
