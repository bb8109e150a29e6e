// The stored notifications record of any content: read, added to and shown without
// failing, and readable again afterwards.
#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "services/StoredNotificationService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = dl::fuzz::engine();
  engine.store().setString("localNotifications", std::string(dl::fuzz::text(data, size)));
  StoredNotificationService service;
  service.Scheduled();
  service.HasChannel("Brambles_Channel");
  service.RegisterChannel({"Brambles_Channel", "Brambles Channel", "Game Notifications"});
  if (service.SendNotification({"title", "text", "my_custom_icon_id", service.Now(), "Brambles_Channel"}) <= 0)
    __builtin_trap();
  service.Scheduled();
  dl::Log::clear();
  return 0;
}
