// The browser's HttpClient (engine/backends/FetchHttpClient.cpp) in Chromium, against the test
// server of browser.test.mjs: the answers, the body cap, the total timeout, the address check,
// redirects and CORS as the browser handles them, and shutdown. The program runs in a page of
// its own (tests/web/browser.test.mjs opens it); it waits for the network by yielding to the
// browser (emscripten_sleep, which needs ASYNCIFY), so the transfers really run in the browser
// and their completions arrive through the MainThreadQueue as in the game.
//
// Arguments: --server=ORIGIN (the test server), --other=ORIGIN (a second origin that sends no
// CORS headers) and --closed=ORIGIN (a port nobody listens on), then GoogleTest's own.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;

namespace {

std::string g_server;
std::string g_other;
std::string g_closed;

std::string url(const std::string& path) { return g_server + path; }

// Gives the browser the turn (its network callbacks run meanwhile) and drains the main-thread
// queue, until `done` holds or `limitMs` of real time passed. This waits for real network I/O;
// no game behaviour is timed here.
template <class Pred>
bool runFramesUntil(Pred done, double limitMs = 10000) {
    const double end = emscripten_get_now() + limitMs;
    while (emscripten_get_now() < end) {
        MainThreadQueue::getInstance().drain();
        if (done()) return true;
        emscripten_sleep(5);
    }
    return false;
}

// How often the test server was asked for `path` (its own answer on /http/count).
int requestCount(const std::string& path);

class FetchHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::getInstance().clear(); }

    std::optional<HttpResponse> fetch(const std::string& address, HttpRequest base = quick()) {
        std::optional<HttpResponse> got;
        base.url = address;
        base.onComplete = [&got](const HttpResponse& r) { got = r; };
        HttpClient::getInstance().send(std::move(base));
        EXPECT_TRUE(runFramesUntil([&] { return got.has_value(); })) << "no completion for " << address;
        return got;
    }

    static HttpRequest quick() {
        HttpRequest r;
        r.connectTimeoutSeconds = 2;
        r.totalTimeoutSeconds = 1;
        r.maxBodyBytes = 64 * 1024;
        r.maxRedirects = 3;
        return r;
    }
};

int requestCount(const std::string& path) {
    std::optional<HttpResponse> got;
    HttpRequest r;
    r.url = url("/http/count?path=" + path);
    r.onComplete = [&got](const HttpResponse& resp) { got = resp; };
    HttpClient::getInstance().send(std::move(r));
    if (!runFramesUntil([&] { return got.has_value(); }) || !got->succeeded) return -1;
    return std::stoi(got->bodyText());
}

TEST_F(FetchHttpClientTest, AnswersCarryStatusBodyAndRequestedUrl) {
    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;
    };
    const Case cases[] = {
        {"/http/config", true, 200, R"({"share_setting":{}})"},
        {"/http/nolength", true, 200, "streamed until close"},
        {"/http/missing", false, 404, "no such thing"},
        {"/http/broken", false, 500, "oops"},
        {"/http/empty", true, 204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.tag = std::string("tag") + c.path;
        auto r = fetch(url(c.path) + "?v=1", req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->bodyText(), c.body);
        EXPECT_EQ(r->url, url(c.path) + "?v=1");
        EXPECT_EQ(r->tag, std::string("tag") + c.path);
        EXPECT_EQ(r->errorText.empty(), c.succeeded);
    }
}

// The browser says nothing of why a request got no answer: a refused connection and an answer
// the server's CORS headers do not allow look alike.
TEST_F(FetchHttpClientTest, NoAnswerOrAForbiddenOneFailsWithoutStatus) {
    for (const std::string& address : {g_closed + "/x", g_other + "/http/config"}) {
        SCOPED_TRACE(address);
        auto r = fetch(address);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded);
        EXPECT_EQ(r->statusCode, 0);
        EXPECT_TRUE(r->body.empty());
        EXPECT_FALSE(r->timedOut);
        EXPECT_NE(r->errorText.find("no answer"), std::string::npos) << r->errorText;
        EXPECT_EQ(r->url, address);
    }
}

// Unlike libcurl, the browser keeps nothing of a transfer it stopped: no status, no bytes.
TEST_F(FetchHttpClientTest, StalledServersFailAtTheTotalTimeout) {
    for (const char* path : {"/http/stall", "/http/drip"}) {
        SCOPED_TRACE(path);
        const double started = emscripten_get_now();
        auto r = fetch(url(path));  // total timeout 1 s
        const double tookMs = emscripten_get_now() - started;
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded);
        EXPECT_TRUE(r->timedOut) << r->errorText;
        EXPECT_NE(r->errorText.find("timed out"), std::string::npos) << r->errorText;
        EXPECT_GE(tookMs, 900);
        EXPECT_LT(tookMs, 5000);
    }
}

TEST_F(FetchHttpClientTest, BodiesOverTheCapFailAndAStoppedOneKeepsNoBytes) {
    const std::size_t cap = 10000;
    struct Case {
        const char* path;
        bool succeeded;
    };
    // 200000 bytes with and without a length, and exactly the cap without one.
    const Case cases[] = {{"/http/big-nolength", false}, {"/http/big-length", false}, {"/http/exact", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.maxBodyBytes = cap;
        auto r = fetch(url(c.path), req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded) << r->errorText;
        EXPECT_LE(r->body.size(), cap);
        if (c.succeeded) {
            EXPECT_EQ(r->body.size(), cap);
        } else {
            EXPECT_NE(r->errorText.find("larger than"), std::string::npos) << r->errorText;
            EXPECT_TRUE(r->body.empty());
        }
    }
}

// The browser follows redirects itself (its own limit); where the answer came from is reported.
TEST_F(FetchHttpClientTest, RedirectsAreFollowedByTheBrowser) {
    for (const char* path : {"/http/moved", "/http/perm"}) {
        SCOPED_TRACE(path);
        auto r = fetch(url(path));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, 200);
        EXPECT_EQ(r->bodyText(), "arrived");
        EXPECT_EQ(r->url, url(path));
        EXPECT_EQ(r->effectiveUrl, url("/http/final"));
    }
}

TEST_F(FetchHttpClientTest, OnlyHttpAndHttpsAreRequested) {
    for (const std::string& address : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"),
                                       std::string("data:text/plain,SECRET"), std::string("")}) {
        SCOPED_TRACE(address);
        auto r = fetch(address);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded);
        EXPECT_TRUE(r->body.empty());
        EXPECT_EQ(r->url, address);
    }
}

TEST_F(FetchHttpClientTest, CompletionsRunOnlyInsideADrain) {
    std::vector<std::string> bodies;
    const std::size_t before = HttpClient::getInstance().inFlightCount();
    for (const char* path : {"/http/a", "/http/b"}) {
        HttpRequest req = quick();
        req.url = url(path);
        req.onComplete = [&](const HttpResponse& r) { bodies.push_back(r.bodyText()); };
        HttpClient::getInstance().send(std::move(req));
    }
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2);
    // Yield without draining until both transfers queued their completions.
    const double end = emscripten_get_now() + 10000;
    while (MainThreadQueue::getInstance().pending() < 2 && emscripten_get_now() < end) emscripten_sleep(5);
    ASSERT_EQ(MainThreadQueue::getInstance().pending(), 2u);
    EXPECT_TRUE(bodies.empty()) << "nothing may be delivered outside a drain";
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2) << "undelivered counts as in flight";
    EXPECT_EQ(MainThreadQueue::getInstance().drain(), 2u);
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before);
}

TEST_F(FetchHttpClientTest, ACompletionMaySendTheNextRequest) {
    std::vector<std::string> got;
    HttpRequest first = quick();
    first.url = url("/http/next");
    first.onComplete = [&](const HttpResponse& r) {
        got.push_back(r.bodyText());
        HttpRequest next = quick();
        next.url = url(r.bodyText());
        next.onComplete = [&](const HttpResponse& r2) { got.push_back(r2.bodyText()); };
        HttpClient::getInstance().send(std::move(next));
    };
    HttpClient::getInstance().send(std::move(first));
    ASSERT_TRUE(runFramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"/http/a", "first"}));
}

TEST_F(FetchHttpClientTest, ShutdownCancelsWithoutDeliveringAndTheClientGoesOn) {
    HttpClient client;  // a client of its own, so the shared one is not disturbed
    bool stalledDelivered = false;
    HttpRequest stalled = quick();
    stalled.url = url("/http/stall-long");
    stalled.totalTimeoutSeconds = 30;
    stalled.onComplete = [&](const HttpResponse&) { stalledDelivered = true; };
    client.send(std::move(stalled));
    ASSERT_TRUE(runFramesUntil([&] { return requestCount("/http/stall-long") == 1; }));

    client.shutdown();
    EXPECT_EQ(client.inFlightCount(), 0u);
    // Long enough for anything the stopped transfer might still send back.
    runFramesUntil([] { return false; }, 300);
    EXPECT_FALSE(stalledDelivered);

    std::optional<HttpResponse> after;
    HttpRequest req = quick();
    req.url = url("/http/a");
    req.onComplete = [&](const HttpResponse& r) { after = r; };
    client.send(std::move(req));
    ASSERT_TRUE(runFramesUntil([&] { return after.has_value(); }));
    EXPECT_TRUE(after->succeeded);
    EXPECT_EQ(after->bodyText(), "first");
}

TEST_F(FetchHttpClientTest, ManyRequestsInFlightAtOnceAllComplete) {
    const int kCount = 8;
    int done = 0;
    bool slowDone = false;
    HttpRequest slow = quick();
    slow.url = url("/http/stall");
    slow.onComplete = [&](const HttpResponse& r) {
        slowDone = true;
        EXPECT_FALSE(r.succeeded);
    };
    HttpClient::getInstance().send(std::move(slow));
    for (int i = 0; i < kCount; ++i) {
        HttpRequest req = quick();
        req.url = url("/http/item" + std::to_string(i));
        req.onComplete = [&done, i](const HttpResponse& r) {
            EXPECT_EQ(r.bodyText(), "body" + std::to_string(i));
            ++done;
        };
        HttpClient::getInstance().send(std::move(req));
    }
    // A stalled transfer does not hold back the others.
    ASSERT_TRUE(runFramesUntil([&] { return done == kCount; }));
    EXPECT_FALSE(slowDone);
    ASSERT_TRUE(runFramesUntil([&] { return slowDone; }));
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), 0u);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--server=", 9) == 0) g_server = argv[i] + 9;
        if (std::strncmp(argv[i], "--other=", 8) == 0) g_other = argv[i] + 8;
        if (std::strncmp(argv[i], "--closed=", 9) == 0) g_closed = argv[i] + 9;
    }
    ::testing::InitGoogleTest(&argc, argv);
    int status = 2;
    if (g_server.empty() || g_other.empty() || g_closed.empty()) {
        std::fprintf(stderr,
                     "usage: fetch_browser_tests --server=ORIGIN --other=ORIGIN --closed=ORIGIN [gtest options]\n");
    } else {
        status = RUN_ALL_TESTS();
    }
    // Transfers stopped by the tests keep the runtime alive; the page hears the status (onExit).
    emscripten_force_exit(status);
    return status;
}
