#pragma once
// What an advertising network tells the game about its initialisation, its loads
// and its shows. Networks deliver these on the main thread.
#include <string>

enum class AdShowCompletion { Completed, Skipped, Unknown };

class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
  virtual void OnAdLoaded(const std::string& unitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& unitId, const std::string& error, const std::string& message) = 0;
  virtual void OnShowFailure(const std::string& unitId, const std::string& error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& unitId) = 0;
  virtual void OnShowClick(const std::string& unitId) = 0;
  virtual void OnShowComplete(const std::string& unitId, AdShowCompletion completion) = 0;
};
