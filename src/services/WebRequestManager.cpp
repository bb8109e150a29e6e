/*
 * Sends GET requests through the engine's network service and passes successful bodies on. Each
 * request has its own id, under which its ticket stays in requests_ until Finish removes it or the
 * component is destroyed.
 */
#include "services/WebRequestManager.h"

#include "platform/DataDir.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "services/BrambleSettings.h"
#include "services/SharedService.h"

WebRequestManager* WebRequestManager::SharedInstance() {
  if (!sharedInstance) sharedInstance = makeService<WebRequestManager>("WebRequestManager", Lifetime::Scene);
  return sharedInstance.get();
}

dl::NetService& WebRequestManager::Net() {
  dl::NetService& net = dl::Engine::current().system<dl::NetService>();
  // Configured only while the service has not started, so later calls reuse the running service
  // and its settings.
  if (!net.started()) net.configure(BrambleSettings::Load().httpSettings(), dl::runCacheDir("images"));
  return net;
}

void WebRequestManager::GetInHouseAdWebRequest(std::string adId, WebRequestDelegate callback) {
  GetRequest(BrambleSettings::Load().BaseURL + "getAdWithId", "id", std::move(adId), std::move(callback));
}

void WebRequestManager::GetRequest(std::string uri, std::string header, std::string headerValue,
                                   WebRequestDelegate callback) {
  dl::HttpRequest request(std::move(uri), {{"Content-Type", "application/json"}, {header, headerValue}});
  // The id is taken before the request starts because the completion handler carries it to find
  // its own ticket.
  std::uint64_t id = nextId_++;
  // The ticket lives in this component: once it goes, so does every callback.
  requests_[id] = Net().http().get(
      std::move(request), [this, id, callback](const dl::HttpResult& result) { Finish(id, result, callback); });
}

void WebRequestManager::Finish(std::uint64_t id, const dl::HttpResult& result, const WebRequestDelegate& callback) {
  // Removed before the outcome is looked at, so failures leave no entry behind and a callback that
  // reads requestsInFlight no longer counts this request.
  requests_.erase(id);
  if (!result.ok) {
    dl::Log::write("Erro: " + result.error);
    return;
  }
  dl::Log::write("All OK");
  dl::Log::write("Status Code: " + std::to_string(result.status));
  if (callback) callback(result.body);
}

// Dropping the tickets ends the requests, so no handler runs with a pointer to a destroyed
// manager.
void WebRequestManager::onDestroy() { requests_.clear(); }

DL_COMPONENT(WebRequestManager) {}
