/*
 * Serves scripted HTTP answers to a test from background threads. One thread accepts connections
 * and starts a thread per connection, which reads a request head, logs its path, copies the
 * matching route and plays it back. The route table, request log and thread list are shared under
 * one mutex. Every poll also watches the read end of a wake pipe, so a single byte written by
 * stop() ends all the waits. Routes may be added while the server runs, and a request sees the
 * table as it stands when its head has been parsed.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdlib>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// Codes outside the list still get a phrase, so the status line keeps its three parts: 418 gives
// "HTTP/1.1 418 Status".
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Port and address go in network byte order, hence htons and htonl.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Binds a fresh TCP socket to 127.0.0.1:`port` (0: any free port). Returns the fd or -1.
int bindLoopback(std::uint16_t port) {
    // SOCK_CLOEXEC keeps the socket out of programs the test starts with exec; an inherited copy
    // would hold the port open after this process closed its own.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr = loopback(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks the kernel which port it assigned, the one way to learn it after binding to port 0. Returns
// 0 on failure, which is never a bound port.
std::uint16_t boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

}  // namespace

TestHttpServer::TestHttpServer() {
    // The server is on loopback: a proxy from the environment must never be asked for it.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // The pipe comes first because the accept thread polls it from its first round. An early
    // return here or below leaves running_ false and starts no thread.
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        std::perror("TestHttpServer: pipe");
        return;
    }
    listenFd_ = bindLoopback(0);
    if (listenFd_ < 0 || ::listen(listenFd_, 16) != 0) {
        std::perror("TestHttpServer: bind/listen on 127.0.0.1");
        return;
    }
    // port_ is set before the accept thread exists and not changed later, so url() can read it
    // without the lock.
    port_ = boundPort(listenFd_);
    running_ = true;
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    // Threads must be joined before the descriptors are closed: one still polling a closed number
    // could end up watching an unrelated file that reused it.
    stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::addRoute(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(route);
}

void TestHttpServer::addBody(const std::string& path, std::string body, int status, bool sendContentLength) {
    Route r;
    r.status = status;
    r.body = std::move(body);
    r.sendContentLength = sendContentLength;
    addRoute(path, std::move(r));
}

void TestHttpServer::addRedirect(const std::string& path, const std::string& location, int status) {
    Route r;
    r.status = status;
    r.headers.emplace_back("Location", location);
    addRoute(path, std::move(r));
}

void TestHttpServer::addStall(const std::string& path) {
    Route r;
    r.kind = Route::Kind::Stall;
    addRoute(path, std::move(r));
}

void TestHttpServer::addDrip(const std::string& path, std::chrono::milliseconds interval) {
    Route r;
    r.kind = Route::Kind::Drip;
    r.dripInterval = interval;
    addRoute(path, std::move(r));
}

void TestHttpServer::addSizedBody(const std::string& path, std::size_t bytes, bool sendContentLength) {
    std::string body(bytes, 'x');
    // Letters cycle with the position (byte 0 is 'a', byte 25 'z', byte 26 'a' again), so a test
    // can notice lost or reordered bytes that a uniform body would hide.
    for (std::size_t i = 0; i < bytes; ++i) body[i] = static_cast<char>('a' + i % 26);
    addBody(path, std::move(body), 200, sendContentLength);
}

std::vector<std::string> TestHttpServer::requestedPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& p : requests_)
        if (p == path) ++n;
    return n;
}

void TestHttpServer::stop() {
    // No pipe means the constructor gave up before starting any thread, so there is nothing to
    // stop.
    if (wakePipe_[1] < 0) return;
    running_ = false;
    // The read end stays readable from now on, so every wait in every thread returns.
    char byte = 1;
    [[maybe_unused]] ssize_t w = ::write(wakePipe_[1], &byte, 1);
    // The accept thread goes first; once it has ended, no new entry can appear in
    // connectionThreads_ and the swap below catches them all.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is moved out so that the joins run without the lock. A connection thread may
        // still need mutex_ to log its request, and joining it with the lock held would deadlock.
        // A second stop() finds an empty list.
        threads.swap(connectionThreads_);
    }
    for (auto& t : threads) t.join();
}

std::uint16_t TestHttpServer::unusedPort() {
    int fd = bindLoopback(0);
    if (fd < 0) return 0;
    std::uint16_t port = boundPort(fd);
    ::close(fd);  // never listened on, so connecting to it is refused
    return port;
}

void TestHttpServer::acceptLoop() {
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the listener, so a connection that arrives together with the stop signal
        // starts no new thread.
        if (fds[1].revents) return;  // stopping
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // The new thread owns fd and closes it however serveConnection returns. Finished threads
        // stay in the list until stop() joins them.
        connectionThreads_.emplace_back([this, fd] {
            serveConnection(fd);
            ::close(fd);
        });
    }
}

bool TestHttpServer::waitReadable(int fd, int timeoutMs, bool* timedOut) const {
    if (timedOut) *timedOut = false;
    while (true) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        // timedOut stays false here, which is how the drip loop tells a stop from an elapsed
        // interval.
        if (n < 0 || fds[1].revents) return false;
        if (n == 0) {
            if (timedOut) *timedOut = true;
            return false;
        }
        return true;  // readable, or hung up (the next recv tells)
    }
}

bool TestHttpServer::sendAll(int fd, const char* data, std::size_t size) const {
    while (size > 0) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakePipe_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents) return false;
        if (fds[0].revents & (POLLERR | POLLHUP)) return false;
        // MSG_DONTWAIT leaves all the waiting to poll, where the wake pipe is seen too.
        // MSG_NOSIGNAL turns a write to a departed client into an error instead of a SIGPIPE that
        // would kill the test process.
        ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        // send may take only part of the data; the loop goes on with the rest.
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void TestHttpServer::serveConnection(int fd) {
    // Read the request head (a GET has no body).
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        // The head may arrive in several pieces, so the whole of it is searched after each one. A
        // client that sends more than 65536 bytes without a blank line is dropped unanswered.
        if (head.size() > 64 * 1024 || !waitReadable(fd, -1)) return;
        ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        if (got <= 0) return;
        head.append(buf, static_cast<std::size_t>(got));
    }
    // "GET /path?query HTTP/1.1"
    std::size_t sp1 = head.find(' ');
    std::size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    // Without a '?' find gives npos and substr keeps the whole target; "/a?b=1" becomes "/a".
    std::string path = target.substr(0, target.find('?'));

    Route route;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before any answer is sent, so a client that has its response will find its
        // request counted. Unknown paths are logged as well.
        requests_.push_back(path);
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            // A copy, so the lock is released before the slow sending and addRoute may replace the
            // entry meanwhile.
            route = it->second;
        } else {
            route.status = 404;
            route.body = "not found";
        }
    }

    if (route.kind == Route::Kind::Stall) {
        // Hold the connection, answering nothing, until the client leaves or we stop.
        while (waitReadable(fd, -1)) {
            if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
        return;
    }

    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    for (const auto& [name, value] : route.headers) response += name + ": " + value + "\r\n";
    // A drip has no known length, so it never announces one; the client reads until the connection
    // closes.
    if (route.kind == Route::Kind::Body && route.sendContentLength)
        response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";

    if (route.kind == Route::Kind::Drip) {
        if (!sendAll(fd, response.data(), response.size())) return;
        const int intervalMs = static_cast<int>(route.dripInterval.count());
        while (true) {
            bool timedOut = false;
            // The wait doubles as the drip's clock: with an interval of 50 ms and a silent client
            // it times out after 50 ms and one "z" goes out. The first byte therefore follows the
            // header by one interval.
            if (waitReadable(fd, intervalMs, &timedOut)) {
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;  // client hung up
                continue;
            }
            if (!timedOut) return;  // stopping
            if (!sendAll(fd, "z", 1)) return;
        }
    }

    response += route.body;
    if (!sendAll(fd, response.data(), response.size())) return;
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes away.
    while (waitReadable(fd, 2000)) {
        // Whatever the client still sends is discarded; 0 means it has closed its side, and two
        // quiet seconds end the wait too.
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
}

}  // namespace testsupport
