/*
 * Drives one full-screen ad from hidden to closed. start conceals the view and schedules LoadAd,
 * whose reply reaches WebRequestCallback, is parsed into adObject and passed to loadAdImage.
 * adObject stays empty until a readable record has arrived, and OpenURL relies on that.
 */
#include "services/InHouseAdFullScreen.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"

void InHouseAdFullScreen::start() {
  InHouseAdLoader::Conceal(inhouseAdImage.get(), &object());
  invoke("LoadAd", 1);
}

void InHouseAdFullScreen::LoadAd() {
  brambleSettings = BrambleSettings::Load();
  InHouseAdLoader::Request(*this, brambleSettings.InHouse_Ad_FullScreen_Id,
                           [this](const std::string& body) { WebRequestCallback(body); });
}

void InHouseAdFullScreen::WebRequestCallback(std::string data) {
  dl::Log::write(InHouseAdLoader::ReplyLogLine("", data));
  adObject = InHouseAdLoader::Read(data);
  // An unreadable reply stops here with the view still hidden.
  if (adObject) loadAdImage(*adObject);
}

void InHouseAdFullScreen::loadAdImage(InHouseAdObject ad) {
  // The texts are filled while their objects are still concealed, so they appear together with the
  // picture.
  if (inhouseAdTitleText) inhouseAdTitleText->text = ad.title;
  if (inhouseAdDscriptionText) inhouseAdDscriptionText->text = ad.description;
  loader_.LoadPicture(ad.image, inhouseAdImage, dl::Ref<dl::Object>(&object()));
}

void InHouseAdFullScreen::OpenURL() {
  if (!adObject) return;
  InHouseAdLoader::Open(*adObject);
  // A tap also dismisses the ad, through the same path as the close button.
  ClosePressed();
}

void InHouseAdFullScreen::ClosePressed() {
  // Hides the overlay at once; the object itself lives one second longer.
  object().setActive(false);
  dl::Engine::current().destroy(&object(), 1);
}

DL_COMPONENT(InHouseAdFullScreen) {
  cls.field("inhouseAdImage", &InHouseAdFullScreen::inhouseAdImage)
      .field("inhouseAdTitleText", &InHouseAdFullScreen::inhouseAdTitleText)
      .field("inhouseAdDscriptionText", &InHouseAdFullScreen::inhouseAdDscriptionText)
      .op("LoadAd", &InHouseAdFullScreen::LoadAd)
      .op("OpenURL", &InHouseAdFullScreen::OpenURL)
      .op("ClosePressed", &InHouseAdFullScreen::ClosePressed);
}
