/*
 * Keeps the one application record, replaced as a whole by setAppInfo(), and derives the user
 * agent and environment variable names from it.
 */
#include "engine/AppInfo.h"

#include <cctype>
#include <utility>

namespace engine {

namespace {

AppInfo& current() {
    static AppInfo info;
    return info;
}

}  // namespace

std::string AppInfo::userAgent() const { return displayName + "/" + version; }

std::string AppInfo::envVar(const std::string& suffix) const {
    std::string var;
    // The name "my-app" with the suffix "DIR" gives MY_APP_DIR.
    for (char c : name) var += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
    return var + "_" + suffix;
}

void setAppInfo(AppInfo info) { current() = std::move(info); }

const AppInfo& appInfo() { return current(); }

}  // namespace engine
