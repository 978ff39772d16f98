// The cases both HTTP clients are tested with: the desktop's (libcurl; tests/engine/HttpClientTest.cpp
// against a TestHttpServer it sets up from the tables below) and the browser's (fetch;
// tests/web/FetchHttpClientTest.cpp against the server of tests/web/browser.test.mjs, which
// answers the same paths alike). Each test program runs these against its client through
// HttpClient::getInstance() and keeps the cases only its platform has.
//
// The server answers every test relies on:
//   kAnswers, kSizedBodies      as the tables say (a routed: false path is not served: 404 "not found")
//   /http/final                 "arrived"; /http/moved and /http/perm redirect to it (302 relative,
//                               301 absolute)
//   /http/a, /http/b            "first", "second"; /http/next answers "/http/a"
//   /http/itemN                 "bodyN" for N of 0..7
//   /http/stall, /http/stall-long  never answer; /http/drip sends a byte every 50 ms, forever
//
// Waiting here is for real network I/O (no game behaviour is timed): each test program defines
// yieldToNetwork() as its platform gives the network the turn.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"

namespace httpcases {

// Gives the network the turn for a few milliseconds (defined by each test program).
void yieldToNetwork();

// Runs frames (drains of the main-thread queue) until `done` holds or `limit` of real time passed.
template <class Pred>
bool runFramesUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        if (done()) return true;
        yieldToNetwork();
    }
    return false;
}

// A GET with short timeouts: 2 s to connect, 1 s in all, 64 KiB of body, three redirects.
engine::HttpRequest quick();

// Sends `base` for `url` through the shared client and runs frames until its completion arrived.
std::optional<engine::HttpResponse> fetch(const std::string& url, engine::HttpRequest base = quick());

// The full address of a path on the test server.
using UrlOf = std::function<std::string(const std::string& path)>;

struct Answer {
    const char* path;
    int status;
    const char* body;
    bool withLength;  // the server sends a Content-Length (else it closes the connection at the end)
    bool routed;      // false: the server has no such path
    bool succeeded;   // what the client reports
};
inline constexpr Answer kAnswers[] = {
    {"/http/config", 200, R"({"share_setting":{}})", true, true, true},
    {"/http/nolength", 200, "streamed until close", false, true, true},
    {"/http/missing", 404, "no such thing", true, true, false},
    {"/http/broken", 500, "oops", true, true, false},
    {"/http/empty", 204, "", true, true, true},
    {"/http/unrouted", 404, "not found", true, false, false},
};

// The body cap of the sized cases.
inline constexpr std::size_t kBodyCap = 10000;
struct SizedBody {
    const char* path;
    std::size_t bytes;
    bool withLength;
    bool succeeded;
};
// 200000 bytes with and without a length, and exactly the cap without one.
inline constexpr SizedBody kSizedBodies[] = {
    {"/http/big-nolength", 200000, false, false},
    {"/http/big-length", 200000, true, false},
    {"/http/exact", kBodyCap, false, true},
};

inline constexpr const char* kStalledPaths[] = {"/http/stall", "/http/drip"};

// Addresses that are not http or https (each platform adds a file: address of its own).
inline constexpr const char* kRefusedAddresses[] = {"ftp://127.0.0.1/x", "data:text/plain,SECRET", ""};

// ---- The shared cases ------------------------------------------------------------------------
// Each checks what both clients must do; the ones that return the answers leave the platform's
// own checks of them to the caller.

// Every answer of kAnswers: success, status, body, the requested address and the tag.
void expectAnswers(const UrlOf& url);
// Every body of kSizedBodies under kBodyCap; returns the answers in the table's order.
std::vector<engine::HttpResponse> expectSizedBodies(const UrlOf& url);
// The stalled paths fail at the total timeout of 1 s; returns the answers in kStalledPaths' order,
// each with the real time it took.
struct TimedResponse {
    engine::HttpResponse response;
    std::chrono::milliseconds took;
};
std::vector<TimedResponse> expectStalledTimeOut(const UrlOf& url);
// /http/moved and /http/perm arrive at /http/final.
void expectRedirectsFollowed(const UrlOf& url);
// `address` is not requested: a failure with no body, reported for that address.
void expectRefused(const std::string& address);
// Two completions wait in the queue until a drain delivers them; `onComplete` also runs in each.
void expectCompletionsOnlyInsideADrain(const UrlOf& url, const std::function<void()>& onComplete = nullptr);
// A completion sends the next request, whose completion arrives too.
void expectACompletionMaySendTheNextRequest(const UrlOf& url);
// shutdown() drops a stalled transfer undelivered and the client serves the next request;
// `requestCount(path)` says how often the server was asked for `path`.
void expectShutdownCancelsAndTheClientGoesOn(const UrlOf& url,
                                             const std::function<int(const std::string& path)>& requestCount);
// Eight requests complete while a stalled one is still in flight.
void expectManyRequestsInFlightComplete(const UrlOf& url);

}  // namespace httpcases
