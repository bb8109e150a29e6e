/*
 * Creates alert objects from templates and passes text and callbacks on to the controller found on
 * each copy. The public methods share one path: NewAlert loads and instantiates the resource, and
 * the caller then starts the alert if a controller came back. Nothing is kept about open alerts,
 * so several can be up together.
 */
#include "services/AlertManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "services/SharedService.h"

AlertManager* AlertManager::SharedInstance() {
  if (!sharedInstance) sharedInstance = makeService<AlertManager>("AlertManager", Lifetime::Run);
  return sharedInstance.get();
}

AlertController* AlertManager::NewAlert(const std::string& resource) {
  dl::Engine& engine = dl::Engine::current();
  dl::Object* canvas = engine.resources().loadTemplate(resource);
  // Callers test for null, so without the template the request is dropped and neither callback
  // runs.
  if (!canvas) return nullptr;
  AlertController* alert = engine.instantiate(*canvas)->getComponent<AlertController>();
  if (!alert) dl::Log::write(resource + " has no AlertController on its root");
  return alert;
}

void AlertManager::ShowAlertWithText(std::string text, AlertControllerOKDelegate okcallback,
                                     AlertControllerCancelDelegate cancelCallback) {
  if (AlertController* alert = NewAlert())
    alert->ShowAlert(std::move(text), std::move(okcallback), std::move(cancelCallback));
}

void AlertManager::ShowAlertWithoutButtonsAndtimeout(std::string text, int timeout) {
  if (AlertController* alert = NewAlert()) alert->ShowAlertWithoutButtonsAndtimeout(std::move(text), timeout);
}

void AlertManager::ShowNotice(std::string text) {
  // Both callbacks are passed empty, so closing a notice reports to nobody.
  if (AlertController* alert = NewAlert("NoticeCanvas")) alert->ShowAlert(std::move(text), {}, {});
}

DL_COMPONENT(AlertManager) {}
