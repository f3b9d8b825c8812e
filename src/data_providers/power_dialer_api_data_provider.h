#pragma once
// The power dialer's REST service: the next campaign row of a staff member
// and the acknowledgement of a row.
#include <QCoroTask>

#include "data_providers/api_data_provider.h"
#include "models/power_dialer.h"
#include "models/user.h"

class PowerDialerAPIDataProvider : public APIDataProvider {
 public:
  PowerDialerAPIDataProvider();
  // Throws the mapped ApiException on an error answer, a transport failure or an answer without the fields.
  QCoro::Task<PowerDialer> getPowerDialerData(User user);
  // True exactly when the answer's "success" is true; throws as above.
  QCoro::Task<bool> postCallCompletionStatus(qint64 campaignRowId, PowerDialerCallCompletionStatus status, User user);
};
