/*
 * Works out the data directory and the resource root from overrides, environment variables and
 * fixed places, tried in order. The data side resolves afresh on each request and creates the
 * folder. The resource side first gathers its inputs into a ResourceSearch, lets
 * chooseResourceRoot() decide from those alone, and caches the result until the override text
 * changes. Folder results pass through normalizeDir(), except the executable's folder, which comes
 * straight from the link.
 */
#include "engine/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/AppInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A static inside a function is built at first use, so the override can be set or read at any
// point of start-up.
std::string& dataDirOverride() {
    static std::string dir;
    return dir;
}

std::string& resourceRootOverride() {
    static std::string dir;
    return dir;
}

// Treats an empty variable like an unset one. The pointer belongs to the environment, not to the
// caller.
const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

std::string homeDir() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    // Asks the user database when HOME gives nothing; the last resort is the working directory,
    // which normalizeDir() makes absolute.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Absolute, lexically normal, no trailing separator (except for "/" itself).
std::string normalizeDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec);
    // If no absolute path can be formed, the text is used as given.
    if (ec) p = fs::path(dir);
    // Works on the text alone and does not follow links: /opt/app/bin/../share/x/ becomes
    // /opt/app/share/x/, and the loop then drops the last slash.
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

void setDataDirOverride(const std::string& dir) { dataDirOverride() = dir; }

void setResourceRootOverride(const std::string& dir) { resourceRootOverride() = dir; }

std::string resolveDataDir() {
    if (!dataDirOverride().empty()) return normalizeDir(dataDirOverride());
    const AppInfo& app = appInfo();
    // The name is a temporary, but the value found points into the environment and outlives it.
    if (const char* env = nonEmptyEnv(app.envVar("DATA_DIR").c_str())) return normalizeDir(env);
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return normalizeDir(std::string(xdg) + "/" + app.name);
    }
    return normalizeDir(homeDir() + "/.local/share/" + app.name);
}

std::string getDataDir() {
    std::string dir = resolveDataDir();
    if (!FileUtils::getInstance().createDirectory(dir)) {
        // Remembers the last folder that failed, so repeated calls do not fill the log; the path
        // is returned even then.
        static std::string reported;
        if (reported != dir) {
            logf("data directory %s could not be created; settings stay in memory", dir.c_str());
            reported = dir;
        }
    }
    return dir;
}

std::string getWritablePath() {
    std::string dir = getDataDir();
    // The root directory already ends in a slash and must not get a second one.
    return dir == "/" ? dir : dir + "/";
}

std::string getExecutableDir() {
    // The executable does not move while it runs: read the link once.
    static const std::string dir = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        // An unreadable link gives an empty text, which makes chooseResourceRoot() skip the places
        // around the executable.
        return (ec || exe.empty()) ? std::string() : exe.parent_path().string();
    }();
    return dir;
}

ResourceRootChoice chooseResourceRoot(const ResourceSearch& search) {
    // An explicit choice is returned without testing that the folder exists, so a mistyped one is
    // not replaced by another place.
    if (!search.overrideDir.empty()) return {normalizeDir(search.overrideDir), "--res-dir"};
    if (!search.envDir.empty()) return {normalizeDir(search.envDir), search.envVar};
    auto isDir = [](const std::string& dir) {
        // The error code form does not throw on a file system error; a folder that cannot be
        // examined counts as absent.
        std::error_code ec;
        return fs::is_directory(dir, ec);
    };
    std::string fallback;
    if (!search.exeDir.empty()) {
        // For /opt/app/bin these are /opt/app/bin/share/<name> and /opt/app/share/<name>; the
        // first wins when both exist.
        const std::string beside = normalizeDir(search.exeDir + "/share/" + search.name);
        const std::string above = normalizeDir(search.exeDir + "/../share/" + search.name);
        for (const std::string& dir : {beside, above}) {
            if (isDir(dir)) return {dir, "the executable's folder"};
        }
        fallback = above;
    }
    // The XDG base directory rules: a relative entry is ignored, an empty variable means the default.
    const std::string dataDirs = search.xdgDataDirs.empty() ? "/usr/local/share:/usr/share" : search.xdgDataDirs;
    std::size_t start = 0;
    // The bound includes the size itself, so an empty entry after a final ':' is read and skipped.
    // For "/a:/b" start goes 0, 3, 6 and the loop ends.
    while (start <= dataDirs.size()) {
        std::size_t end = dataDirs.find(':', start);
        if (end == std::string::npos) end = dataDirs.size();
        const std::string entry = dataDirs.substr(start, end - start);
        if (!entry.empty() && entry[0] == '/') {
            const std::string dir = normalizeDir(entry + "/" + search.name);
            if (isDir(dir)) return {dir, "XDG_DATA_DIRS"};
        }
        start = end + 1;
    }
    // Reached with an empty fallback only when the executable's folder is unknown.
    if (fallback.empty()) fallback = normalizeDir("/usr/share/" + search.name);
    return {fallback, "nowhere"};
}

ResourceSearch currentResourceSearch() {
    ResourceSearch search;
    search.name = appInfo().name;
    search.overrideDir = resourceRootOverride();
    search.envVar = appInfo().envVar("RES_DIR");
    if (const char* env = nonEmptyEnv(search.envVar.c_str())) search.envDir = env;
    search.exeDir = getExecutableDir();
    if (const char* env = nonEmptyEnv("XDG_DATA_DIRS")) search.xdgDataDirs = env;
    return search;
}

ResourceRootChoice getResourceRootChoice() {
    // Every file lookup asks for the root: choose once, again only when the override changes.
    static std::optional<ResourceRootChoice> chosen;
    static std::string chosenFor;
    // A change of environment or a folder created later is not noticed; only a different override
    // text causes a new choice.
    if (!chosen || chosenFor != resourceRootOverride()) {
        chosen = chooseResourceRoot(currentResourceSearch());
        chosenFor = resourceRootOverride();
    }
    return *chosen;
}

std::string getResourceRoot() { return getResourceRootChoice().root; }

std::string firstMissingFile(const std::string& root, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::error_code ec;
        // Links to regular files pass, while folders and entries that cannot be examined count as
        // missing. An absolute entry would replace the root in the join, so entries must be
        // relative.
        if (!fs::is_regular_file(fs::path(root) / file, ec)) return file;
    }
    return "";
}

}  // namespace engine
