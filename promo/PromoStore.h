// Which key-value settings store the promotion layer keeps its counters and rotation indexes in.
//
// The process-wide store unless another one is installed (tests install a store on a scratch
// file and reopen it to stand for a new launch). The installed store is not owned and must
// outlive its use. Main thread only.
#pragma once

namespace engine {
class SettingsStore;
}

// The store the prompt state and the ad rotation indexes are read from and written to.
engine::SettingsStore& promoStore();
// Installs `store` (null: back to the process-wide store).
void setPromoStore(engine::SettingsStore* store);
