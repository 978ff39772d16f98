// Who the application is. The application gives it to the engine once at start-up, before it
// makes a window, a request or a stored file; the engine uses it for the data folder and the
// environment variable that moves it, the HTTP user agent and the window's title, and spells no
// application's name of its own. Main thread; set before anything reads it.
#pragma once

#include <string>

namespace engine {

struct AppInfo {
    std::string name = "app";         // short lower-case name, used in folder names
    std::string displayName = "App";  // the window's title and the user agent's product
    std::string organization;         // who makes it
    std::string version = "0";

    // "<displayName>/<version>", as HTTP requests name their client.
    std::string userAgent() const;
    // The environment variable "<NAME>_<suffix>" with the name in upper case.
    std::string envVar(const std::string& suffix) const;
};

void setAppInfo(AppInfo info);
const AppInfo& appInfo();

}  // namespace engine
