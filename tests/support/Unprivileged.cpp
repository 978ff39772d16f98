/*
 * Runs a test's code under a user whom file permissions bind. The function form forks, drops root
 * in the child, runs the body there and sends its text back through a pipe, with a leading byte
 * telling success from failure. The command form leaves the switch to setpriv. Since the body
 * works on a copy of the parent's memory, what it changes in captured variables is lost and only
 * its returned text comes back.
 */
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace testsupport {

namespace fs = std::filesystem;

bool runningAsRoot() { return ::geteuid() == 0; }

uid_t unprivilegedUid() {
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

gid_t unprivilegedGid() {
    const group* g = ::getgrnam("nogroup");
    return g ? g->gr_gid : 65534;
}

namespace {

// Writes all of `text` to `fd`; false on an error.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept less than asked, so writing resumes at the first unsent byte.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Switches the calling process to the unprivileged user; empty, or why it failed.
std::string dropPrivileges() {
    if (!runningAsRoot()) return "";
    // Groups are dropped before the user, because after setuid the process no longer has the right
    // to change them.
    if (::setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
    if (::setgid(unprivilegedGid()) != 0) return std::string("setgid: ") + std::strerror(errno);
    if (::setuid(unprivilegedUid()) != 0) return std::string("setuid: ") + std::strerror(errno);
    // Getting root back must fail as well; if setuid(0) succeeded, permissions would not bind the
    // body.
    if (::geteuid() == 0 || ::setuid(0) == 0) return "still root after setuid";
    return "";
}

}  // namespace

std::optional<std::string> runUnprivileged(const std::function<std::string()>& body, std::string* why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        if (why) *why = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (why) *why = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string failed = dropPrivileges();
        // First byte: '1' when the body ran, '0' followed by the reason when it could not.
        if (!failed.empty()) {
            writeAll(fds[1], "0" + failed);
            ::_exit(3);
        }
        const std::string result = body();
        ::_exit(writeAll(fds[1], "1" + result) ? 0 : 4);
    }
    ::close(fds[1]);
    // Reads to end of file before waiting for the child: a result larger than the pipe's buffer
    // would otherwise block the child in write while the parent sat in waitpid. End of file comes
    // only because the parent has closed its own write end.
    std::string received;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        received.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A normal exit alone is not enough; the '1' must have arrived too. An empty result is still a
    // success: "1" is received and "" returned, not nullopt.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.empty() || received[0] != '1') {
        if (why) {
            *why = received.size() > 1 && received[0] == '0' ? received.substr(1)
                   : WIFSIGNALED(status) ? "the child died of signal " + std::to_string(WTERMSIG(status))
                                         : "the child ended with status " + std::to_string(WEXITSTATUS(status));
        }
        return std::nullopt;
    }
    return received.substr(1);
}

std::vector<std::string> unprivilegedCommand(const std::vector<std::string>& argv) {
    if (!runningAsRoot()) return argv;
    // The closing "--" ends setpriv's own options, so what follows is taken as the program and its
    // arguments.
    std::vector<std::string> command = {"setpriv", "--reuid=" + std::to_string(unprivilegedUid()),
                                        "--regid=" + std::to_string(unprivilegedGid()), "--clear-groups", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

bool makeReachable(const std::string& path) {
    std::error_code ec;
    // Climbs from the path itself to the root: /tmp/a/b, /tmp/a, /tmp, /. Every folder on the way
    // needs the execute bit, since one closed parent blocks all below it.
    for (fs::path p = fs::absolute(path, ec); !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return false;
        // Only folders change, and only those that others cannot enter: 0700 becomes 0705. Masking
        // with 07777 drops the file type but keeps special bits such as sticky.
        if (S_ISDIR(st.st_mode) && (st.st_mode & S_IXOTH) == 0 &&
            ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH | S_IROTH) != 0) {
            return false;
        }
        // The parent of the root is the root itself, so without this the loop would never end.
        if (p == p.root_path()) break;
    }
    return true;
}

}  // namespace testsupport
