/*
 * Carries what the tab shows as three alternatives: loading without data, loaded with both call
 * lists and the signed-in user, or an error with its text. Each exposes its fields as a tuple
 * through props(), and the loaded and error ones also offer Qt properties.
 */
#pragma once
// States of the call-history tab.
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

#include "bloc/bloc/abstract_state.h"
#include "models/call_records.h"
#include "models/user.h"

struct CallHistoryState : AbstractState {};

struct CallHistoryLoadingState : bloc::ValueOf<CallHistoryLoadingState, CallHistoryState> {
  auto props() const { return std::tuple<>(); }
};

struct CallHistoryLoadedState : bloc::ValueOf<CallHistoryLoadedState, CallHistoryState> {
  Q_GADGET
  Q_PROPERTY(int myCallsCount READ myCallsCount)
  Q_PROPERTY(int missedCallsCount READ missedCallsCount)
  // What the rows' action row needs of the signed-in user.
  Q_PROPERTY(QVariantMap user READ userMap)

 public:
  CallHistoryLoadedState() = default;
  CallHistoryLoadedState(QList<MyCall> myCallsList, QList<MissedCall> missedCallsList, User user)
      : myCallsList(std::move(myCallsList)), missedCallsList(std::move(missedCallsList)), user(std::move(user)) {}
  QList<MyCall> myCallsList;
  QList<MissedCall> missedCallsList;
  User user;

  // Narrows the list's qsizetype to the int that the property declares.
  int myCallsCount() const { return int(myCallsList.size()); }
  int missedCallsCount() const { return int(missedCallsList.size()); }
  // The user is replaced on each call, while a list left out is kept. An empty list passed in
  // still counts as given: with 5 own calls held, passing {} for my yields a count of 0, passing
  // nothing yields 5.
  CallHistoryLoadedState copyWith(User u, std::optional<QList<MyCall>> my = std::nullopt,
                                  std::optional<QList<MissedCall>> missed = std::nullopt) const {
    return CallHistoryLoadedState(my ? *my : myCallsList, missed ? *missed : missedCallsList, std::move(u));
  }
  QVariantMap userMap() const {
    return {{QStringLiteral("crmIntegrationExists"), user.crmIntegrationExists}, {QStringLiteral("projectId"), user.id}};
  }
  // std::tie holds references into this state, so the tuple must not outlive it.
  auto props() const { return std::tie(myCallsList, missedCallsList, user); }
};

struct CallHistoryErrorState : bloc::ValueOf<CallHistoryErrorState, CallHistoryState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)

 public:
  CallHistoryErrorState() = default;
  explicit CallHistoryErrorState(QString message) : message(std::move(message)) {}
  QString message;
  auto props() const { return std::tie(message); }
};
