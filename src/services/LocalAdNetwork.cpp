/*
 * An ad network played out locally: requests run as routines that wait, then report to the
 * listener they were given. The order is Initialize, Load for a unit, then Show for that unit, and
 * each show uses up the load before it. The switches online, fill, failShows and skipShows choose
 * which outcome is reported. Listeners are held by reference or pointer across the waits, so they
 * must outlive the requests.
 */
#include "services/LocalAdNetwork.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/ui/Text.h"
#include "services/RealTimeWait.h"

namespace {

const char* const kPlaceholderTemplate = "StandInAdCanvas";

}  // namespace

void LocalAdNetwork::awake() {
  const nlohmann::json* s = dl::Engine::current().resources().settings("LocalAdNetwork");
  if (!s) return;
  try {
    // The current value is passed as the default, so an absent key changes nothing. A wrong type
    // throws and ends the reading there: settings above it are already taken, those below keep
    // their values.
    online = s->value("online", online);
    fill = s->value("fill", fill);
    failShows = s->value("failShows", failShows);
    skipShows = s->value("skipShows", skipShows);
    loadSeconds = s->value("loadSeconds", loadSeconds);
    showSeconds = s->value("showSeconds", showSeconds);
  } catch (const nlohmann::json::exception& e) {
    dl::Log::write(std::string("LocalAdNetwork: a setting has the wrong type: ") + e.what());
  }
}

void LocalAdNetwork::Initialize(const std::string& gameId, bool, AdNetworkListener& listener) {
  dl::Log::write("LocalAdNetwork: initialising game " + gameId);
  startRoutine(RunInitialisation(listener));
}

dl::Routine LocalAdNetwork::RunInitialisation(AdNetworkListener& listener) {
  co_await WaitRealSeconds(loadSeconds);
  // Tested after the wait, so a change of `online` during it still counts.
  if (!online) {
    listener.OnInitializationFailed("INTERNAL_ERROR", "no connection");
    co_return;
  }
  // Set before the listener is told, so whatever it calls from the callback finds the network
  // initialised.
  initialised_ = true;
  listener.OnInitializationComplete();
}

void LocalAdNetwork::Load(const std::string& unitId, AdNetworkListener& listener) {
  startRoutine(LoadUnit(unitId, listener));
}

// The unit id is taken by value because the routine is still running after the caller's string may
// be gone.
dl::Routine LocalAdNetwork::LoadUnit(std::string unitId, AdNetworkListener& listener) {
  co_await WaitRealSeconds(loadSeconds);
  // The first reason that applies is reported: offline and without fill gives NETWORK_ERROR, not
  // NO_FILL.
  if (!initialised_)
    listener.OnAdFailedToLoad(unitId, "INITIALIZE_FAILED", "the network is not initialised");
  else if (!online)
    listener.OnAdFailedToLoad(unitId, "NETWORK_ERROR", "no connection");
  else if (!fill)
    listener.OnAdFailedToLoad(unitId, "NO_FILL", "no ad to serve");
  else {
    // Recorded before the callback, so a listener may call Show from within OnAdLoaded.
    loaded_.insert(unitId);
    listener.OnAdLoaded(unitId);
  }
}

void LocalAdNetwork::Show(const std::string& unitId, AdNetworkListener& listener) {
  // A refusal leaves the loaded units untouched, so with failShows set the same unit can be tried
  // again without a new Load.
  if (std::string error = ShowRefusal(unitId); !error.empty()) {
    startRoutine(FailShow(unitId, error, listener));
    return;
  }
  // One load pays for one show: showing the unit again after the ad has ended gives NOT_READY
  // until it is loaded anew.
  loaded_.erase(unitId);
  showingUnit_ = unitId;
  showingListener_ = &listener;
  startRoutine(Play(unitId, listener));
}

// An empty result means the show may go ahead; otherwise the first failing check names the error.
std::string LocalAdNetwork::ShowRefusal(const std::string& unitId) const {
  if (!initialised_) return "NOT_INITIALIZED";
  if (isShowing()) return "ALREADY_SHOWING";
  if (!loaded_.count(unitId)) return "NOT_READY";
  if (failShows) return "VIDEO_PLAYER_ERROR";
  return {};
}

dl::Routine LocalAdNetwork::FailShow(std::string unitId, std::string error, AdNetworkListener& listener) {
  // Waiting a frame means the listener hears of the failure after Show has returned, as it does
  // for a start.
  co_await dl::WaitFrame{};
  listener.OnShowFailure(unitId, error, "the ad cannot be shown");
}

dl::Routine LocalAdNetwork::Play(std::string unitId, AdNetworkListener& listener) {
  co_await dl::WaitFrame{};
  listener.OnShowStart(unitId);
  ShowPlaceholder(unitId);
  co_await WaitRealSeconds(showSeconds);
  // There may be no placeholder, as when the template is missing; the ad still runs its full time
  // and completes.
  if (placeholder_) dl::Engine::current().destroy(placeholder_.get());
  // Cleared before completion is reported, so ClickAd no longer reports clicks for an ad that has
  // ended.
  showingListener_ = nullptr;
  listener.OnShowComplete(unitId, skipShows ? AdShowCompletion::Skipped : AdShowCompletion::Completed);
}

void LocalAdNetwork::ShowPlaceholder(const std::string& unitId) {
  dl::Engine& engine = dl::Engine::current();
  dl::Object* canvas = engine.resources().loadTemplate(kPlaceholderTemplate);
  if (!canvas) return;
  // Under the network's own object, so that a scene change does not cut the ad short.
  placeholder_ = engine.instantiate(*canvas, &object());
  // The label is optional: a canvas without this path, or without a text on it, is shown as it is.
  if (dl::Object* message = placeholder_->find("Panel/Message"))
    if (auto* text = message->getComponent<dl::Text>()) text->text = "Advertisement\n" + unitId;
}

void LocalAdNetwork::ClickAd() {
  // Clicks count only between Show and the end of the ad, and go to the listener that asked for
  // it.
  if (showingListener_) showingListener_->OnShowClick(showingUnit_);
}

DL_COMPONENT(LocalAdNetwork) {
  cls.field("online", &LocalAdNetwork::online)
      .field("fill", &LocalAdNetwork::fill)
      .field("failShows", &LocalAdNetwork::failShows)
      .field("skipShows", &LocalAdNetwork::skipShows)
      .field("loadSeconds", &LocalAdNetwork::loadSeconds)
      .field("showSeconds", &LocalAdNetwork::showSeconds)
      .op("ClickAd", &LocalAdNetwork::ClickAd);
}
