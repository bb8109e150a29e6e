#pragma once
// Shows modal text alerts over the current scene, each a fresh copy of the
// resource "AlertCanvas" run by the AlertController on its root. A shared
// instance that survives scene changes; the alerts themselves go with their scene.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "services/AlertController.h"

class AlertManager : public dl::Component {
 public:
  static AlertManager* SharedInstance();

  void ShowAlertWithText(std::string text, AlertControllerOKDelegate okcallback,
                         AlertControllerCancelDelegate cancelCallback);
  void ShowAlertWithoutButtonsAndtimeout(std::string text, int timeout);

 private:
  static AlertController* NewAlert();

  static inline dl::Ref<AlertManager> sharedInstance;
};
