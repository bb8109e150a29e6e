#pragma once
// A small in-house ad placed in a screen: hidden until its picture is here, it
// asks for the slot InHouse_Ad_Small_Id a second after its screen starts, shows
// the ad's title and opens the advertised game's store page when tapped.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BrambleSettings.h"
#include "services/InHouseAdLoader.h"
#include "services/InHouseAdObject.h"

class InHouseAdSmall : public dl::Component {
 public:
  BrambleSettings brambleSettings;
  std::optional<InHouseAdObject> adObject;
  dl::Ref<dl::Image> inhouseAdImage;  // its children make up the rest of the view
  dl::Ref<dl::Text> inhouseAdText;

  void start() override;
  void LoadAd();
  void WebRequestCallback(std::string data);
  void loadAdImage(InHouseAdObject ad);
  void OpenURL();

 private:
  dl::Object* RevealRoot() const;

  InHouseAdLoader loader_;
};
