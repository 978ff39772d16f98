#include "engine/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "BuildConfig.h"
#include "engine/AppInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string& dataDirOverride() {
    static std::string dir;
    return dir;
}

std::string& resourceRootOverride() {
    static std::string dir;
    return dir;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

std::string homeDir() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Absolute, lexically normal, no trailing separator (except for "/" itself).
std::string normalizeDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec);
    if (ec) p = fs::path(dir);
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
    return dir == "/" ? dir : dir + "/";
}

std::string getExecutableDir() {
    // The executable does not move while it runs: read the link once.
    static const std::string dir = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return (ec || exe.empty()) ? std::string() : exe.parent_path().string();
    }();
    return dir;
}

std::string getResourceRoot() {
    const std::string& over = resourceRootOverride();
    return resolveResourceRoot(over, over.empty() ? getExecutableDir() : std::string());
}

std::string resolveResourceRoot(const std::string& overrideDir, const std::string& exeDir) {
    if (!overrideDir.empty()) return normalizeDir(overrideDir);
    if (!exeDir.empty()) {
        std::string beside = exeDir + "/" + kResourceFolderBesideExe;
        std::error_code ec;
        if (fs::is_directory(beside, ec)) return beside;
    }
    return normalizeDir(TARROW_BUILD_RES_DIR);
}

}  // namespace engine
