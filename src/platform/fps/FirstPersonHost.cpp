/*
 * Forwards the kit's questions and news to the one installed host, which is held but not owned.
 */
#include "platform/fps/FirstPersonHost.h"

namespace dl {

namespace {
FirstPersonHost* g_host = nullptr;
}

FirstPersonHost::~FirstPersonHost() {
  // A replaced host that is destroyed later must not uninstall its successor.
  if (g_host == this) g_host = nullptr;
}

void FirstPersonHost::setHost(FirstPersonHost* host) { g_host = host; }

FirstPersonHost* FirstPersonHost::host() { return g_host; }

bool FirstPersonHost::playerInCar() { return g_host && g_host->isPlayerInCar(); }

void FirstPersonHost::notifyGameOver() {
  if (g_host) g_host->gameOver();
}

void FirstPersonHost::notifyHealth(float hitPoints) {
  if (g_host) g_host->healthChanged(hitPoints);
}

}  // namespace dl
