#pragma once
// The content of a full-screen in-house ad overlay (resource
// "InHouseFullScreenAdCanvas"): hidden until its picture is here, it asks for
// the slot InHouse_Ad_FullScreen_Id a second after it starts, shows the ad's
// title and description, and goes away when closed or tapped.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BrambleSettings.h"
#include "services/InHouseAdLoader.h"
#include "services/InHouseAdObject.h"

class InHouseAdFullScreen : public dl::Component {
 public:
  BrambleSettings brambleSettings;
  std::optional<InHouseAdObject> adObject;
  dl::Ref<dl::Image> inhouseAdImage;
  dl::Ref<dl::Text> inhouseAdTitleText;
  dl::Ref<dl::Text> inhouseAdDscriptionText;

  void start() override;
  void LoadAd();
  void WebRequestCallback(std::string data);
  void loadAdImage(InHouseAdObject ad);
  void OpenURL();
  void ClosePressed();

 private:
  InHouseAdLoader loader_;
};
