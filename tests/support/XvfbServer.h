// A private X server for tests that need a real window system: Xvfb on a free display number,
// started by the test itself and stopped at scope exit (or when the test process dies).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

inline bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The first Xvfb on PATH, or empty.
inline std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// A private X server on a free display number, stopped at scope exit.
class XvfbServer {
public:
    // Starts the server; false when it could not be started on any display number tried.
    bool start(const std::string& binary) {
        for (int n = 91 + static_cast<int>(::getpid() % 200); n < 400; n += 7) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fileExists("/tmp/.X" + std::to_string(n) + "-lock") || fileExists(socket)) continue;
            pid_t pid = ::fork();
            if (pid < 0) return false;
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // goes when the test process goes, even on a crash
                int devnull = ::open("/dev/null", O_WRONLY);
                if (devnull >= 0) {
                    ::dup2(devnull, 1);
                    ::dup2(devnull, 2);
                }
                const std::string display = ":" + std::to_string(n);
                ::execl(binary.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            for (int i = 0; i < 100; ++i) {  // up to 5 s for the socket
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (display taken)
                if (fileExists(socket)) {
                    pid_ = pid;
                    display_ = ":" + std::to_string(n);
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        return false;
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport
