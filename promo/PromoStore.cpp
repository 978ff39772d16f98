/*
 * Hands out the installed settings store, or the process-wide one, choosing afresh on each call.
 */
#include "promo/PromoStore.h"

#include "engine/SettingsStore.h"

namespace {
engine::SettingsStore* gInstalledStore = nullptr;
}  // namespace

engine::SettingsStore& promoStore() {
    return gInstalledStore ? *gInstalledStore : engine::SettingsStore::getInstance();
}

void setPromoStore(engine::SettingsStore* store) { gInstalledStore = store; }
