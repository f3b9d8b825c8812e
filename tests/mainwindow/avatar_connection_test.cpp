// What the avatar shows as connected: a registered account, or a connected
// transport; a registration that lapsed while the transport stays up keeps
// the status badge (no spinner).
#include <gtest/gtest.h>

#include "bloc/core/core_call_bars.h"

TEST(AvatarConnection, RegisteredOrTransportConnected) {
  using R = KamailioRegistrationStatus;
  using T = KamailioTransportStatus;
  struct Case {
    R registration;
    T transport;
    bool connected;
  } cases[] = {
      {R::registered, T::connected, true},    {R::registered, T::connecting, true},
      {R::registered, T::disconnected, true}, {R::failed, T::connected, true},
      {R::failed, T::connecting, false},      {R::failed, T::disconnected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kamailioRegistrationStatusName(c.registration).toStdString() << " / "
                                    << kamailioTransportStatusName(c.transport).toStdString());
    EXPECT_EQ(CoreCallBars::isConnectedFor(c.registration, c.transport), c.connected);
  }
}
