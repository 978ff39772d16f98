// Running part of a test as an unprivileged user, so that file permissions bind it even when the
// tests run as root (as they do in CI): a folder made read-only stays read-only for the code
// under test.
//
// As root, the child process (or the program) runs as "nobody" with the group "nogroup" (65534
// each when they are missing) and no supplementary groups; as any other user it runs as that
// user, whom the permissions bind already. What the child touches must be reachable by that
// user: see makeReachable.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// True when this process runs as root, so that runUnprivileged changes the user.
bool runningAsRoot();
// The user and group the tests drop to as root.
uid_t unprivilegedUid();
gid_t unprivilegedGid();

// Runs `body` in a forked child under the unprivileged user and returns the text it returned;
// nothing (and `why` set) when the child could not change its user or did not end normally.
// The child ends with _exit: it runs no destructors and no test assertions of the parent.
std::optional<std::string> runUnprivileged(const std::function<std::string()>& body, std::string* why = nullptr);

// The command that starts `argv` under the unprivileged user: prefixed with setpriv when root,
// unchanged otherwise.
std::vector<std::string> unprivilegedCommand(const std::vector<std::string>& argv);

// Lets every user through `path` and each folder above it (adds the read and execute bits for
// others where they are missing, as a fresh temporary folder lacks them), so the unprivileged user can reach
// what lies inside. False when a mode could not be changed.
bool makeReachable(const std::string& path);

}  // namespace testsupport
