// Any bytes through the bounded JSON parser, then into every record reader of
// the store and the service's answers: refusals are exceptions, never crashes,
// and a record that reads writes back to what it reads again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "base/bounded_json.h"
#include "models/account.h"
#include "models/app_info.h"
#include "models/messenger_wss_events.h"
#include "models/settings/settings.h"
#include "models/user.h"

namespace {
template <class Record>
void readBack(const nlohmann::ordered_json& j) {
  try {
    const Record r = Record::fromJson(j);
    const Record again = Record::fromJson(r.toJson());
    if (!(again == r)) __builtin_trap();
  } catch (const std::exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::ordered_json j;
  try {
    j = vx::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vx::JsonInputError&) {
    return 0;
  }
  (void)j.dump();
  readBack<Settings>(j);
  readBack<User>(j);
  readBack<AppInfo>(j);
  try {
    (void)Account::fromJson(j);
  } catch (const std::exception&) {
  }
  try {
    (void)MessengerWSSMediaUploaded::fromJson(j);
  } catch (const std::exception&) {
  }
  return 0;
}
