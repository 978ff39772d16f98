// tarrow: the aeroplane race. Reads the command line and starts the game.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "BuildConfig.h"
#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/DesktopHost.h"
#include "app/ResourceCheck.h"
#include "app/Run.h"
#include "app/Simulate.h"
#include "engine/Language.h"
#include "engine/Paths.h"
#include "promo/QBConfigManager.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks from 32 KiB up (decoded pictures, the renderer's copies of them down to a button's,
    // a stretched background) get pages of their own, given back to the system when freed, so
    // that a closed screen's pictures leave no holes in the heap. Left to itself,
    // glibc raises this bound to the largest block freed so far, after which a screen's pictures
    // come from the heap and stay resident after the screen is gone.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
    engine::setAppInfo(tarrowAppInfo());
    ParseResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "tarrow: %s (see tarrow --help)\n", parsed.error.c_str());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tarrow %s\n", TARROW_VERSION);
        return 0;
    }
    if (!options.lang.empty()) engine::setLanguageOverride(options.lang);
    if (!options.dataDir.empty()) engine::setDataDirOverride(options.dataDir);
    if (!options.resDir.empty()) engine::setResourceRootOverride(options.resDir);
    if (!options.configUrl.empty()) QBConfigManager::setConfigUrlOverride(options.configUrl);
    if (const std::string problem = checkResourceRoot(); !problem.empty()) {
        std::fprintf(stderr, "tarrow: %s\n", problem.c_str());
        return 2;
    }
    if (options.simulateGames > 0) {
        return runSimulation(options.simulateGames, options.seed.value_or(static_cast<uint32_t>(std::time(nullptr))),
                             stdout);
    }
    registerDesktopHost(options);  // the host's dialogs, toasts and answers, in window and headless runs
    return runGame(options);
}
