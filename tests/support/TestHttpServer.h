// A small HTTP/1.1 server on 127.0.0.1 for network tests.
//
// It listens on an ephemeral port from construction until stop() or destruction, answers each
// connection on a thread of its own and closes the connection after one response. Routes are
// scripted by path (the query string is ignored): a fixed body with or without Content-Length,
// any status code, a redirect, a stall that sends nothing, a drip of one byte per interval.
// Unknown paths answer 404. Stalls and drips last until the client hangs up or the server stops.
//
// Threading: routes may be added and requests read from any thread; stop() and the destructor
// wait for every connection thread and close every socket.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class TestHttpServer {
public:
    // How a route answers.
    struct Route {
        enum class Kind {
            Body,   // status line, headers, then the body
            Stall,  // reads the request and sends nothing at all
            Drip,   // sends a 200 header without a length, then one byte per interval
        };
        Kind kind = Kind::Body;
        int status = 200;
        std::string body;
        bool sendContentLength = true;  // false: the body ends when the connection closes
        std::vector<std::pair<std::string, std::string>> headers;
        std::chrono::milliseconds dripInterval{50};
    };

    // Binds 127.0.0.1 on a port the system picks and starts serving; see isRunning().
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // False when the socket could not be set up (the reason went to stderr) or after stop().
    bool isRunning() const { return running_; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

    // Sets (or replaces) the answer for `path`.
    void addRoute(const std::string& path, Route route);
    void addBody(const std::string& path, std::string body, int status = 200, bool sendContentLength = true);
    // Answers `status` with a Location header.
    void addRedirect(const std::string& path, const std::string& location, int status = 302);
    void addStall(const std::string& path);
    void addDrip(const std::string& path, std::chrono::milliseconds interval);
    // A body of `bytes` letters.
    void addSizedBody(const std::string& path, std::size_t bytes, bool sendContentLength);

    // Paths of the requests received so far, in order of arrival.
    std::vector<std::string> requestedPaths() const;
    // How many requests asked for `path`.
    std::size_t requestCount(const std::string& path) const;

    // Stops listening, ends every open connection and joins all threads. Safe to call twice.
    void stop();

    // A port on 127.0.0.1 on which nothing listens (bound once by us, then released).
    static std::uint16_t unusedPort();

private:
    void acceptLoop();
    void serveConnection(int fd);
    // Waits until `fd` is readable (true) or the server stops / `timeoutMs` passes (false);
    // `timedOut` tells the two apart. A negative timeout waits without limit.
    bool waitReadable(int fd, int timeoutMs, bool* timedOut = nullptr) const;
    // Sends all of `data`; false when the peer went away or the server stops.
    bool sendAll(int fd, const char* data, std::size_t size) const;

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};  // written once by stop(); every wait also watches the read end
    std::uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connectionThreads_;
};

}  // namespace testsupport
