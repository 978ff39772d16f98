// Where the program keeps its data and finds its resources.
//
// Data directory: the override (--data-dir) when set, else $<NAME>_DATA_DIR, else
// $XDG_DATA_HOME/<name> (only when that is an absolute path), else ~/.local/share/<name>, with
// the name the application gives in AppInfo.
// It is made absolute and created (with its parents) when first asked for.
//
// Resource root, the first of (with the name the application gives in AppInfo):
//   1. the override (--res-dir), as given;
//   2. $<NAME>_RES_DIR, as given;
//   3. share/<name> beside the executable, then ../share/<name> above it (an installed copy:
//      <prefix>/bin/<name> finds <prefix>/share/<name>; a build tree: <build>/app/<name> finds
//      <build>/share/<name>, where the build generates the resources), the first that exists;
//   4. <name>/ in each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), the first
//      that exists.
// No path is compiled in. When nothing exists the root is the first place of step 3 (so a
// message can name it). Whether the chosen folder holds the resources is checked by
// firstMissingFile with the list of the root's files.
//
// The overrides are set once at start-up, before anything asks for a path. Main thread only.
#pragma once

#include <string>
#include <vector>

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

// Where the resource root is looked for (the inputs of the order above); any may be empty.
struct ResourceSearch {
    std::string name;         // the application's folder name in share/ folders
    std::string overrideDir;  // --res-dir
    std::string envVar;       // the environment variable of step 2, and
    std::string envDir;       // its value
    std::string exeDir;       // folder of the executable
    std::string xdgDataDirs;  // $XDG_DATA_DIRS, folders separated by ':' (empty: the default)
};
// The resource root chosen and how.
struct ResourceRootChoice {
    std::string root;    // absolute, without a trailing "/"
    std::string source;  // "--res-dir", the environment variable's name, "the executable's folder",
                         // "XDG_DATA_DIRS", or "nowhere" when no folder of steps 3 and 4 exists
};
// The choice for `search` by the order above. Reads only whether folders exist.
ResourceRootChoice chooseResourceRoot(const ResourceSearch& search);
// The search of this process: the application's name, the override, the environment and the
// executable's folder.
ResourceSearch currentResourceSearch();
// The resource root of this process, chosen once (again after the override changes), without a
// trailing "/".
std::string getResourceRoot();
// How getResourceRoot() was chosen.
ResourceRootChoice getResourceRootChoice();
// Folder of the running executable (from /proc/self/exe); empty when unknown.
std::string getExecutableDir();
// The first of `files` (paths relative to `root`) that is not a regular file under `root`, or
// "" when all are there. A `root` that is not a folder gives "" only for an empty list.
std::string firstMissingFile(const std::string& root, const std::vector<std::string>& files);

}  // namespace engine
