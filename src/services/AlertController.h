#pragma once
// Runs one modal alert, on the root of a copy of the resource "AlertCanvas":
// either with OK and Cancel and a callback for each, or without buttons and gone
// after a number of seconds. Hidden at once when it ends, destroyed a second later.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using AlertControllerOKDelegate = std::function<void()>;
using AlertControllerCancelDelegate = std::function<void()>;

class AlertController : public dl::Component {
 public:
  dl::Ref<dl::Object> AlertView;
  dl::Ref<dl::Button> OKButton;
  dl::Ref<dl::Button> CancelButton;
  dl::Ref<dl::Text> AlertTextView;

  void ShowAlert(std::string text, AlertControllerOKDelegate okcallback, AlertControllerCancelDelegate cancelcallback);
  /// Game time: while the game is paused the alert stays up.
  void ShowAlertWithoutButtonsAndtimeout(std::string text, int timeout);
  void OKButtonPressed();
  void CancelButtonPressed();
  void hideAlert();

 private:
  void ShowText(const std::string& text);
  void Close(const std::function<void()>& callback);

  AlertControllerOKDelegate okCallback;
  AlertControllerCancelDelegate cancelCallback;
};
