// A private X server for the tests that need a real display: Xvfb on a free display number,
// started by the test and stopped when the object goes (or when the test process dies).
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// The first Xvfb on PATH, or empty.
std::string findXvfb();

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server `binary`; false when it could not be started on any display number tried.
    bool start(const std::string& binary);
    // The display name for DISPLAY, e.g. ":91" (empty before start).
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport
