// File access for the engine: the writable directory, existence checks, directory creation,
// whole-file reads, atomic whole-file writes and resource lookup through search paths.
//
// Resource names are looked up through an ordered list of search paths; a relative search
// path is taken relative to the resource root (Paths.h), an absolute one as it is. The list
// starts as {""}: the resource root itself.
//
// One process-wide instance (getInstance), alive until releaseInstance or process end. The
// search-path list is main-thread only; the path-taking operations that do not look anything
// up (isDirectoryExist, createDirectory, writeFileAtomically, removeFile, reads of absolute
// paths) keep no state and may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();
    static void releaseInstance();

    // The data directory with a trailing "/" (see Paths.h).
    std::string getWritablePath() const;

    // True when `path` names a regular file. A relative path is looked up as a resource.
    bool isFileExist(const std::string& path) const;
    // True when `path` names a directory (absolute, or relative to the working directory).
    bool isDirectoryExist(const std::string& path) const;
    // Creates `path` and any missing parents; true when the directory exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes a file; true when it is gone afterwards (also when it never existed).
    bool removeFile(const std::string& path);

    // Whole contents of a file; empty optional when it cannot be read. A relative path is
    // looked up as a resource first (then, if not found, taken relative to the working dir).
    std::optional<std::vector<uint8_t>> readFile(const std::string& path) const;
    // Same, as text.
    std::optional<std::string> readTextFile(const std::string& path) const;

    // Replaces the file at `path` with `bytes` so that a reader sees the old contents or the
    // new ones, never a mix: writes a temporary file in the same directory, syncs it, renames
    // it over `path` and syncs the directory. False (and one log line) on failure, in which
    // case the old file is untouched and no temporary file is left.
    bool writeFileAtomically(const std::string& path, std::string_view bytes);
    bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

    // Full path of a resource: an absolute name is returned when it exists; a relative one
    // is tried under each search path in order. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    // Replaces the search paths (relative entries are under the resource root).
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one search path at the end, or at the front when `front` is true.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;

private:
    FileUtils();
    // The directory a search-path entry stands for, without a trailing "/".
    std::string searchDir(const std::string& entry) const;

    std::vector<std::string> searchPaths_;
};

}  // namespace engine
