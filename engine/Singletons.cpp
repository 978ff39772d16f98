#include "engine/Singletons.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

// Never destroyed, so that a singleton made or released during static destruction finds it.
std::vector<SingletonRelease>& listed() {
    static auto* releases = new std::vector<SingletonRelease>();
    return *releases;
}

}  // namespace

void listSingleton(SingletonRelease release) {
    if (!release) return;
    std::vector<SingletonRelease>& all = listed();
    if (std::find(all.begin(), all.end(), release) == all.end()) all.push_back(release);
}

void resetSingletons() {
    std::vector<SingletonRelease>& all = listed();
    // A bound on the rounds: two singletons that keep making each other again would loop.
    int rounds = 0;
    while (!all.empty()) {
        if (++rounds > 1000) {
            logLine("singletons: still being made again after 1000 releases; left as they are");
            return;
        }
        SingletonRelease release = all.back();
        all.pop_back();
        release();
    }
}

}  // namespace engine
