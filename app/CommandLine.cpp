/*
 * Turns the program's arguments into Options, and prints the help, from one table of options. Each
 * table row carries a function that checks its value and stores it, so parseCommandLine() and
 * usageText() need no code for a single option. Parsing stops at the first bad argument and
 * returns a message in place of the options.
 */
#include "app/CommandLine.h"

#include "app/HostWebUrl.h"

#include <cctype>
#include <functional>
#include <map>

namespace {

struct OptionSpec {
    const char* name;
    const char* arg;  // nullptr for a flag
    const char* help;
    // Stores the value and returns false when it is bad. Some rows store before they check, which
    // does no harm because parseCommandLine() drops the whole Options on false.
    std::function<bool(Options&, const std::string&)> apply;
};

// Checks the shape only: "zh" and "pt-BR" pass, "e" is too short and "es-419" fails on its digits.
// A well-formed code of no known language passes too.
bool isLanguageCode(const std::string& v) {
    if (v.size() < 2) return false;
    for (char c : v) {
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

// "WxH" with each side a whole number from 64 to 8192.
bool parseWindowSize(const std::string& v, int& width, int& height) {
    // "450x800" splits at index 3 into "450" and "800". Only the first x splits, so "450x800x2"
    // leaves "800x2" for the height, which is refused for its five characters.
    std::size_t x = v.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= v.size() || v.size() > 11) return false;
    auto side = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 4) return false;
        int n = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        out = n;
        return n >= 64 && n <= 8192;
    };
    return side(v.substr(0, x), width) && side(v.substr(x + 1), height);
}

// A whole number from `low` to `high`, digits only.
bool parseWhole(const std::string& v, unsigned long long low, unsigned long long high, unsigned long long& out) {
    // Ten digits hold the largest bound in use, 4294967295, and can never overflow the 64-bit sum.
    // Leading zeros count towards the ten.
    if (v.empty() || v.size() > 10) return false;
    unsigned long long n = 0;
    for (char c : v) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + static_cast<unsigned long long>(c - '0');
    }
    out = n;
    return n >= low && n <= high;
}

// A channel name: 1 to 64 letters, digits, '_', '-' or '.'.
bool isChannelId(const std::string& v) {
    if (v.empty() || v.size() > 64) return false;
    for (char c : v) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

// Built once and never changed, so parseCommandLine() can keep a pointer to a row. The help lists
// the options in this order.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--data-dir", "DIR", "where settings and the saved game are kept",
         [](Options& o, const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--res-dir", "DIR", "the resource root (pictures, sounds, font, texts)",
         [](Options& o, const std::string& v) {
             o.resDir = v;
             return !v.empty();
         }},
        {"--lang", "CODE", "the language of texts and captions (zh, en, ...)",
         [](Options& o, const std::string& v) {
             o.lang = v;
             return isLanguageCode(v);
         }},
        {"--window", "WxH", "window size in pixels, e.g. 450x800 (default: fits the display)",
         [](Options& o, const std::string& v) { return parseWindowSize(v, o.windowWidth, o.windowHeight); }},
        {"--renderer", "NAME",
         "SDL's render driver for the window: software, opengl, opengles2... (default: the faster one here)",
         [](Options& o, const std::string& v) {
             o.renderer = v;
             if (v.empty() || v.size() > 32) return false;
             for (char c : v) {
                 if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
             }
             return true;
         }},
        {"--seed", "N", "seed of the die (0 to 4294967295; default: the clock)",
         [](Options& o, const std::string& v) {
             unsigned long long n = 0;
             if (!parseWhole(v, 0, 4294967295ull, n)) return false;
             // The seed is optional, so --seed 0 is a real seed and differs from giving none.
             o.seed = static_cast<uint32_t>(n);
             return true;
         }},
        {"--simulate", "N", "play N games of four computer seats headless, print each result, exit",
         [](Options& o, const std::string& v) {
             unsigned long long n = 0;
             // Starts at 1 because simulateGames uses 0 for no simulation.
             if (!parseWhole(v, 1, 1000000, n)) return false;
             o.simulateGames = static_cast<int>(n);
             return true;
         }},
        {"--channel", "ID", "the distribution channel the host reports (default: none, the game's own)",
         [](Options& o, const std::string& v) {
             o.channelId = v;
             return isChannelId(v);
         }},
        {"--store-url", "URL", "the store page that Rate opens (http or https; default: the build setting)",
         [](Options& o, const std::string& v) {
             o.storeUrl = v;
             // openWebUrl() makes the same check when the page is opened; here a bad address
             // already stops the start.
             return checkWebUrl(v).allowed;
         }},
        {"--config-url", "URL", "the remote configuration address (http or https; default: the build setting)",
         [](Options& o, const std::string& v) {
             o.configUrl = v;
             return checkWebUrl(v).allowed;
         }},
        {"--headless", nullptr, "no window and no sound device (shots are drawn offscreen)",
         [](Options& o, const std::string&) {
             o.headless = true;
             return true;
         }},
        {"--script", "FILE", "play the commands of FILE on the virtual clock, then end",
         [](Options& o, const std::string& v) {
             o.scriptFile = v;
             return !v.empty();
         }},
        {"--help", nullptr, "print this list and exit",
         [](Options& o, const std::string&) {
             o.help = true;
             return true;
         }},
        {"--version", nullptr, "print the version and exit",
         [](Options& o, const std::string&) {
             o.version = true;
             return true;
         }},
    };
    return table;
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionSpec* option = nullptr;
        for (const auto& s : optionTable()) {
            if (a == s.name) option = &s;
        }
        if (!option) return {std::nullopt, "unknown option: " + a};
        std::string value;
        if (option->arg) {
            if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value (" + option->arg + ")"};
            // The next argument is taken as the value whatever it looks like, even if it begins
            // with dashes. Stepping i here keeps it from being read as an option.
            value = args[++i];
        }
        // Flags pass an empty value, which their functions ignore. An option given twice is
        // applied twice, so the later value wins.
        if (!option->apply(options, value)) return {std::nullopt, "bad value for " + a + ": '" + value + "'"};
    }
    return {options, ""};
}

std::string usageText() {
    std::string text = "usage: tarrow [options]\n";
    for (const auto& s : optionTable()) {
        std::string left = std::string("  ") + s.name + (s.arg ? std::string(" ") + s.arg : "");
        // Pads short entries so that the help texts line up: "  --seed N" has 10 characters and
        // gets 10 spaces. The test keeps resize() from cutting a longer entry.
        if (left.size() < 20) left.resize(20, ' ');
        text += left + "  " + s.help + "\n";
    }
    return text;
}
