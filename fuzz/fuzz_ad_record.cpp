// An in-house ad record as the ad service might send it: parsed or refused with a reason.
#include "FuzzSupport.h"
#include "platform/Log.h"
#include "services/InHouseAdObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::fuzz::engine();
  std::string error;
  if (!InHouseAdObject::Parse(std::string(dl::fuzz::text(data, size)), error) && error.empty()) __builtin_trap();
  dl::Log::clear();
  return 0;
}
