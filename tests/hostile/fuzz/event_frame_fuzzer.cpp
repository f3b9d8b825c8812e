// Any text as a server-event frame, dispatched to a listener with every
// callback: a bad frame or field is logged and skipped, never a crash.
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data_providers/events/base_events_data_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BaseEventsDataProvider* provider = [] {
    auto* p = new BaseEventsDataProvider();
    auto l = std::make_shared<EventsListener>();
    l->onOutBoundCallEvent = [](const QString&, const QString&) {};
    l->onLiveEvent = [](const QString&) {};
    l->onCrmData = [](const QString&, const nlohmann::ordered_json& d) { (void)d.dump(); };
    l->onTransferCall = [](const QString&, const QString&, const QString&, const std::optional<QString>&) {};
    l->onChatMessage = [](const MessengerWSSDialogChat&) {};
    l->onChatMediaMessageError = [](const MessengerWSSMediaError&) {};
    l->onChatMediaUploaded = [](const MessengerWSSMediaUploaded&) {};
    l->onReceivedPhoneNumber = [](const QString&, const QString&) {};
    l->onReceivedClientData = [](const QString&, const std::optional<QString>&) {};
    l->onStaffWasRemovedFromPowerDialer = [](const QString&) {};
    p->addListener(l);
    return p;
  }();
  provider->onData(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
