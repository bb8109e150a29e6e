#pragma once
// The services' HTTPS GET requests, handing the reply body to a callback. A
// scene-bound shared instance: its requests end with its scene, silently, and
// none calls back once the manager's object has gone.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/net/NetService.h"
#include "platform/net/Ticket.h"

using WebRequestDelegate = std::function<void(const std::string& body)>;

class WebRequestManager : public dl::Component {
 public:
  static WebRequestManager* SharedInstance();
  /// The engine's network service, set up from the services settings on first use.
  static dl::NetService& Net();

  /// GET BaseURL + "getAdWithId" with the header "id" holding `adId`.
  void GetInHouseAdWebRequest(std::string adId, WebRequestDelegate callback);
  /// Starts a GET of `uri` with "Content-Type: application/json" and one more header;
  /// a failure is logged and never reaches `callback`.
  void GetRequest(std::string uri, std::string header, std::string headerValue, WebRequestDelegate callback);

  void onDestroy() override;

  size_t requestsInFlight() const { return requests_.size(); }

 private:
  void Finish(std::uint64_t id, const dl::HttpResult& result, const WebRequestDelegate& callback);

  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, dl::Ticket> requests_;
  static inline dl::Ref<WebRequestManager> sharedInstance;
};
