/*
 * Start-up finds the click sound that the button handlers play later, wakes the ad service and
 * hides buttons with nothing behind them. Play then hands the scene change to the shared loader,
 * while the other presses go to a service or open a page.
 */
#include "frontend/Menu_Handler.h"

#include "frontend/LoadSceneManager.h"
#include "platform/Registration.h"
#include "platform/net/UrlOpener.h"
#include "services/AdsManager.h"
#include "services/AppReviewManager.h"
#include "services/BrambleSettings.h"
#include "services/IOSTransparencyTrackingManager.h"

void Menu_Handler::start() {
  audioSrc = object().getComponent<dl::AudioSource>();
  AdsManager::SharedInstance()->StartInit();
  if (rateUsButton && !AppReviewManager::Available()) rateUsButton->setActive(false);
  if (moreGamesButton && BrambleSettings::Load().DeveloperPageURL.empty()) moreGamesButton->setActive(false);
}

void Menu_Handler::PlayClick() {
  // Without an audio source on the menu's object a press is silent but still acts.
  if (audioSrc) audioSrc->play();
}

// The click already playing goes on at the lower volume.
void Menu_Handler::PlayLevel() {
  PlayClick();
  if (loadingPanel) loadingPanel->setActive(true);
  if (audioSrc) audioSrc->volume = 0.5f;
  // No callback is passed here, so one left by an earlier request stays and runs before scene 1
  // activates.
  LoadSceneManager::SharedInstance()->LoadScene(1);
}

void Menu_Handler::RateUs() {
  PlayClick();
  AppReviewManager::Request();
}

void Menu_Handler::MoreGames() {
  PlayClick();
  dl::UrlOpener().open(BrambleSettings::Load().DeveloperPageURL);
}

// Unlike the other button operations, this one plays no click.
void Menu_Handler::RequestAppTracking() { IOSTransparencyTrackingManager::SharedInstance()->RequestTracking(); }

DL_COMPONENT(Menu_Handler) {
  cls.field("loadingPanel", &Menu_Handler::loadingPanel)
      .field("rateUsButton", &Menu_Handler::rateUsButton)
      .field("moreGamesButton", &Menu_Handler::moreGamesButton)
      .op("PlayLevel", &Menu_Handler::PlayLevel)
      .op("RateUs", &Menu_Handler::RateUs)
      .op("MoreGames", &Menu_Handler::MoreGames)
      .op("RequestAppTracking", &Menu_Handler::RequestAppTracking);
}
