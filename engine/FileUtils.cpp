/*
 * Reads and writes whole files through POSIX descriptors and resolves relative names against an
 * ordered list of search directories. Reads end in readWhole, after fullPathForFilename has turned
 * a relative name into a full path. Both write overloads end in one routine that fills a temporary
 * sibling and renames it over the target. The search list is the only state an instance holds, and
 * absolute paths bypass it. Failures are reported through the return value: false, an empty
 * optional or an empty string.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Singletons.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The slot is a function-local static, so it is built on first use whatever order other static
// objects are initialised in.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Accepts anything with a directory entry that stat can follow, directories included; callers that
// need a file test further.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> readWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    // The type is checked on the open descriptor, so the thing checked is the thing read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    // The size is only a reservation hint. The loop runs until read returns 0, so a file that
    // grows or reports size 0 is still read to its end.
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

// write may take fewer bytes than offered, so the pointer and the remainder advance by what was
// taken: 10 bytes with 4 accepted leave 6 for the next round. A result of 0 counts as failure,
// which keeps the loop from spinning. Empty input succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool fsyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new FileUtils());
        listSingleton(&FileUtils::releaseInstance);
    }
    return *slot;
}

void FileUtils::releaseInstance() { instanceSlot().reset(); }

FileUtils::FileUtils() : searchPaths_{""} {}

std::string FileUtils::getWritablePath() const { return engine::getWritablePath(); }

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isRegularFile(path);
    std::string full = fullPathForFilename(path);
    // The lookup also returns directories, hence the second test.
    return !full.empty() && isRegularFile(full);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // create_directories returns false for a directory that was already there, so the outcome is
    // read back from the file system; ec keeps file system errors from being thrown.
    fs::create_directories(fs::path(path), ec);
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty()) return false;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    logf("could not remove %s: %s", escapeForLog(path).c_str(), std::strerror(errno));
    return false;
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) const {
    std::optional<std::string> text = readTextFile(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> FileUtils::readTextFile(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    if (!isAbsolute(path)) {
        std::string full = fullPathForFilename(path);
        // A resource that is found but cannot be read ends here; the working directory is tried
        // only when the lookup finds nothing.
        if (!full.empty()) return readWhole(full);
    }
    return readWhole(path);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') {
        logf("cannot write a file at '%s': not a file path", escapeForLog(path).c_str());
        return false;
    }
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // "/data/save.dat" gives "/data/.save.dat.tmp-XXXXXX". It must be in the target's directory
    // because rename cannot cross file systems.
    std::string temp = dir + "/." + target.filename().string() + ".tmp-XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        logf("cannot write %s: no temporary file in %s (%s)", escapeForLog(path).c_str(), escapeForLog(dir).c_str(),
             std::strerror(errno));
        return false;
    }
    const std::string tempPath(name.data());
    // mkstemp makes the file private; a settings or cache file is readable like any other.
    ::fchmod(fd, 0644);
    const char* step = nullptr;
    if (!writeAll(fd, bytes)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "sync";
    }
    // Saved now because close may overwrite errno. The close below runs even after a failed step,
    // so the descriptor is released, but the first failure is the one logged.
    int savedErrno = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        savedErrno = errno;
    }
    // Renaming comes after the sync, so the final name never points to contents that are not yet
    // on disk.
    if (!step && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        step = "rename";
        savedErrno = errno;
    }
    if (step) {
        ::unlink(tempPath.c_str());
        logf("cannot write %s: %s failed (%s)", escapeForLog(path).c_str(), step, std::strerror(savedErrno));
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    if (!fsyncDir(dir)) logf("wrote %s but could not sync its directory", escapeForLog(path).c_str());
    // Still a success when only the directory sync failed: the new contents are already in place
    // under `path`.
    return true;
}

std::string FileUtils::searchDir(const std::string& entry) const {
    std::string dir = isAbsolute(entry) ? entry : getResourceRoot() + (entry.empty() ? "" : "/" + entry);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return exists(name) ? name : "";
    // The first match wins, so the order of the entries is their priority.
    for (const std::string& entry : searchPaths_) {
        std::string candidate = searchDir(entry) + "/" + name;
        if (exists(candidate)) return candidate;
    }
    return "";
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        // An entry at the front shadows resources of the same name under all later entries.
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

}  // namespace engine
