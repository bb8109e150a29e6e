/*
 * Logs each call, then leaves the reply to Answer, which waits a frame, so no listener is called
 * back from inside its own request.
 */
#include "services/NoFillAdNetwork.h"

#include "platform/Log.h"
#include "platform/Registration.h"

void NoFillAdNetwork::Initialize(const std::string& gameId, bool, AdNetworkListener& listener) {
  dl::Log::write("Ads: no ad network on this machine; initialising game " + gameId);
  startRoutine(Answer([&listener] { listener.OnInitializationComplete(); }));
}

// The unit id is captured by copy because the caller's string may be gone a frame later; the
// listener is captured by reference and must still exist then.
void NoFillAdNetwork::Load(const std::string& unitId, AdNetworkListener& listener) {
  dl::Log::write("Ads: load " + unitId);
  startRoutine(Answer([&listener, unitId] { listener.OnAdFailedToLoad(unitId, "NO_FILL", "no fill"); }));
}

void NoFillAdNetwork::Show(const std::string& unitId, AdNetworkListener& listener) {
  dl::Log::write("Ads: show " + unitId);
  startRoutine(Answer([&listener, unitId] { listener.OnShowFailure(unitId, "NOT_READY", "no fill"); }));
}

dl::Routine NoFillAdNetwork::Answer(std::function<void()> answer) {
  co_await dl::WaitFrame{};
  answer();
}

DL_COMPONENT(NoFillAdNetwork) {}
