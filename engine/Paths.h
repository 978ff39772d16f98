// Where the program keeps its data and finds its resources.
//
// Data directory: the override (--data-dir) when set, else $<NAME>_DATA_DIR, else
// $XDG_DATA_HOME/<name> (only when that is an absolute path), else ~/.local/share/<name>, with
// the name the application gives in AppInfo.
// It is made absolute and created (with its parents) when first asked for.
//
// Resource root: the override (--res-dir) when set, else the folder "resources" beside the
// executable when it exists, else the build tree's generated resources (TARROW_BUILD_RES_DIR).
//
// The overrides are set once at start-up, before anything asks for a path. Main thread only.
#pragma once

#include <string>

namespace engine {

// Sets (or, with an empty text, clears) the data directory override.
void setDataDirOverride(const std::string& dir);
// Sets (or, with an empty text, clears) the resource root override.
void setResourceRootOverride(const std::string& dir);

// The data directory by the resolution order above, absolute, without a trailing "/".
// Pure: touches nothing on disk.
std::string resolveDataDir();
// resolveDataDir(), created when missing (a failure to create it is logged once).
std::string getDataDir();
// getDataDir() with a trailing "/": the engine's writable directory.
std::string getWritablePath();

// The resource root by the order above, without a trailing "/".
std::string getResourceRoot();
// The same choice for a given override and executable folder (either may be empty).
std::string resolveResourceRoot(const std::string& overrideDir, const std::string& exeDir);
// Folder of the running executable (from /proc/self/exe); empty when unknown.
std::string getExecutableDir();
// Name of the resource folder looked for beside the executable.
inline constexpr const char* kResourceFolderBesideExe = "resources";

}  // namespace engine
