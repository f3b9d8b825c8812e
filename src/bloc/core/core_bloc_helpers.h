#pragma once
// What the main-window machine's files share: the notice title, detached tasks logged, the server-event connection.
#include <QCoroTask>
#include <QString>

#include "app/app_logs.h"
#include "base/async.h"
#include "i18n/i18n.h"
#include "repositories/events_repository.h"

class CoreBloc;

namespace core_bloc_helpers {

// The notices' title, in the language shown when the notice goes.
inline QString dearManager() { return VX_TR("Dear Manager"); }

inline void detachLogged(QCoro::Task<> task, const CoreBloc*, const QString& what) {
  vx::detach(std::move(task), QStringLiteral("CoreBloc ") + what);
}

inline QCoro::Task<> connectEvents(EventsRepository* events) {
  try {
    co_await events->connect();
  } catch (...) {
    AppLogs::eCurrent(QStringLiteral("CoreBloc"), QStringLiteral("EventsRepository.connect"));
  }
}

}  // namespace core_bloc_helpers
