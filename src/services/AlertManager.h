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
  /// An alert that only informs, a copy of the resource "NoticeCanvas": a wider
  /// box for a longer text (a file's whole path), and only OK to close it.
  void ShowNotice(std::string text);

 private:
  static AlertController* NewAlert(const std::string& resource = "AlertCanvas");

  static inline dl::Ref<AlertManager> sharedInstance;
};
