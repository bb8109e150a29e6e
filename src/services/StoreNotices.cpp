/*
 * Registers itself as an engine system during static initialisation, then at each scene load takes
 * the store's waiting notices and shows them.
 */
#include "services/StoreNotices.h"

#include "platform/Store.h"
#include "services/AlertManager.h"

namespace {
const bool registered = dl::Engine::registerDefaultSystem([] { return std::make_unique<StoreNotices>(); });
}

void StoreNotices::sceneLoaded(dl::Scene&) {
  for (std::string& notice : dl::Engine::current().store().takeNotices()) {
    AlertManager::SharedInstance()->ShowNotice(std::move(notice));
  }
}
