// The command line of tarrow: parsed into Options, or a one-line error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string dataDir;  // --data-dir DIR
    std::string resDir;   // --res-dir DIR
    std::string lang;     // --lang CODE
    int windowWidth = 0;  // --window WxH: window size in pixels (0: fit the display)
    int windowHeight = 0;
    std::string renderer;                  // --renderer NAME: SDL's render driver (default: chosen)
    std::optional<uint32_t> seed;          // --seed N: the die's generator seed (default: the clock)
    int simulateGames = 0;                 // --simulate N: play N computer games headless and exit
    std::optional<std::string> channelId;  // --channel ID: the distribution channel the host reports
    std::string storeUrl;                  // --store-url URL: the store page the host's Rate opens
    std::string configUrl;                 // --config-url URL: the remote configuration address
    bool headless = false;                 // --headless: no window, no sound device
    std::string scriptFile;                // --script FILE: play the commands of FILE, then end
    bool help = false;                     // --help
    bool version = false;                  // --version
};

struct ParseResult {
    std::optional<Options> options;  // empty when the command line was bad
    std::string error;               // one line naming the bad option or value
};

// Parses argv[1..]; never exits.
ParseResult parseCommandLine(const std::vector<std::string>& args);
// The text that --help prints: one line per option.
std::string usageText();
