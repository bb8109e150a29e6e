/*
 * Shows an alert with optional callbacks, or one without buttons that closes after a timeout. Both
 * buttons and the timeout end in Close(), which also destroys the alert's object, so each alert
 * serves once.
 */
#include "services/AlertController.h"

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace {
// A reference that is not set is skipped, so an alert may lack a view.
void setActive(const dl::Ref<dl::Object>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void AlertController::ShowText(const std::string& text) {
  if (AlertTextView) AlertTextView->text = text;
  setActive(AlertView, true);
}

void AlertController::ShowAlert(std::string text, AlertControllerOKDelegate okcallback,
                                AlertControllerCancelDelegate cancelcallback) {
  // Either callback may be empty; its button then just closes the alert.
  okCallback = std::move(okcallback);
  cancelCallback = std::move(cancelcallback);
  ShowText(text);
}

void AlertController::ShowAlertWithoutButtonsAndtimeout(std::string text, int timeout) {
  ShowText(text);
  if (OKButton) OKButton->object().setActive(false);
  if (CancelButton) CancelButton->object().setActive(false);
  // With both buttons hidden, this delayed call is what closes the alert.
  invoke("hideAlert", static_cast<float>(timeout));
}

void AlertController::OKButtonPressed() { Close(okCallback); }
void AlertController::CancelButtonPressed() { Close(cancelCallback); }
void AlertController::hideAlert() { Close({}); }

void AlertController::Close(const std::function<void()>& callback) {
  setActive(AlertView, false);
  // The callback is a reference to a member of this component, so the object is destroyed only
  // after the call. The view is already hidden by then.
  if (callback) callback();
  dl::Engine::current().destroy(&object(), 1);
}

DL_COMPONENT(AlertController) {
  cls.field("AlertView", &AlertController::AlertView)
      .field("OKButton", &AlertController::OKButton)
      .field("CancelButton", &AlertController::CancelButton)
      .field("AlertTextView", &AlertController::AlertTextView)
      .op("OKButtonPressed", &AlertController::OKButtonPressed)
      .op("CancelButtonPressed", &AlertController::CancelButtonPressed)
      .op("hideAlert", &AlertController::hideAlert);
}
