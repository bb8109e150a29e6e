/*
 * Carries one ad from request to tap. start conceals the view and puts LoadAd off by a second; the
 * reply is parsed into adObject, whose title and picture then go to the view. OpenURL reads the
 * same adObject, so a tap does nothing until a reply has been read successfully.
 */
#include "services/InHouseAdSmall.h"

#include "platform/Log.h"
#include "platform/Registration.h"

// Null when no image is bound, so start and loadAdImage pass on an empty root instead of reaching
// through a missing image.
dl::Object* InHouseAdSmall::RevealRoot() const { return inhouseAdImage ? &inhouseAdImage->object() : nullptr; }

void InHouseAdSmall::start() {
  InHouseAdLoader::Conceal(inhouseAdImage.get(), RevealRoot());
  invoke("LoadAd", 1);
}

void InHouseAdSmall::LoadAd() {
  brambleSettings = BrambleSettings::Load();
  InHouseAdLoader::Request(*this, brambleSettings.InHouse_Ad_Small_Id,
                           [this](const std::string& body) { WebRequestCallback(body); });
}

void InHouseAdSmall::WebRequestCallback(std::string data) {
  dl::Log::write(InHouseAdLoader::ReplyLogLine("Fresh Data", data));
  adObject = InHouseAdLoader::Read(data);
  if (adObject) loadAdImage(*adObject);
}

void InHouseAdSmall::loadAdImage(InHouseAdObject ad) {
  if (inhouseAdText) inhouseAdText->text = ad.title;
  loader_.LoadPicture(ad.image, inhouseAdImage, dl::Ref<dl::Object>(RevealRoot()));
}

void InHouseAdSmall::OpenURL() {
  if (adObject) InHouseAdLoader::Open(*adObject);
}

DL_COMPONENT(InHouseAdSmall) {
  cls.field("inhouseAdImage", &InHouseAdSmall::inhouseAdImage)
      .field("inhouseAdText", &InHouseAdSmall::inhouseAdText)
      .op("LoadAd", &InHouseAdSmall::LoadAd)
      .op("OpenURL", &InHouseAdSmall::OpenURL);
}
