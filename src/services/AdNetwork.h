#pragma once
// The advertising network as the ad manager uses it: initialise once, then load
// and show ad units by id. Every answer comes later, through the listener.
#include <string>

#include "services/AdNetworkListener.h"

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, AdNetworkListener& listener) = 0;
  virtual void Load(const std::string& unitId, AdNetworkListener& listener) = 0;
  virtual void Show(const std::string& unitId, AdNetworkListener& listener) = 0;
};
