#include "engine/HttpClient.h"

#include "engine/MainThreadQueue.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using testsupport::TestHttpServer;

namespace {

using namespace std::chrono_literals;

// Runs frames (drains of the main-thread queue) until `done` holds or `limit` of real time passed.
// This waits for real network I/O; no game behaviour is timed here.
template <class Pred>
bool runFramesUntil(Pred done, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::getInstance().drain();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning());
        MainThreadQueue::getInstance().clear();
    }

    // Sends a GET for `url` with short timeouts and runs frames until its completion arrived.
    std::optional<HttpResponse> fetch(const std::string& url, HttpRequest base = quick()) {
        std::optional<HttpResponse> got;
        base.url = url;
        base.onComplete = [&got](const HttpResponse& r) { got = r; };
        HttpClient::getInstance().send(std::move(base));
        EXPECT_TRUE(runFramesUntil([&] { return got.has_value(); })) << "no completion for " << url;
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

    TestHttpServer server;
};

TEST_F(HttpClientTest, AnswersCarryStatusBodyAndRequestedUrl) {
    server.addBody("/app/tarrow/tarrow.json", R"({"share_setting":{}})");
    server.addBody("/nolength", "streamed until close", 200, false);
    server.addBody("/missing", "no such thing", 404);
    server.addBody("/broken", "oops", 500);
    server.addBody("/empty", "", 204);

    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;
    };
    const Case cases[] = {
        {"/app/tarrow/tarrow.json", true, 200, R"({"share_setting":{}})"},
        {"/nolength", true, 200, "streamed until close"},
        {"/missing", false, 404, "no such thing"},
        {"/broken", false, 500, "oops"},
        {"/empty", true, 204, ""},
        {"/unrouted", false, 404, "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.tag = std::string("tag") + c.path;
        auto r = fetch(server.url(c.path) + "?v=1", req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded);
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->bodyText(), c.body);
        EXPECT_EQ(r->url, server.url(c.path) + "?v=1");
        EXPECT_EQ(r->tag, std::string("tag") + c.path);
        EXPECT_EQ(r->errorText.empty(), c.succeeded);
    }
}

// Whether the transfer library is mapped into this process.
bool transferLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(TARROW_CURL_LIBRARY) != std::string::npos) return true;
    }
    return false;
}

// The library is opened by the first request, not with the program (each test case runs in a
// process of its own, so none has sent anything before this one).
TEST_F(HttpClientTest, TheTransferLibraryIsOpenedByTheFirstRequest) {
    EXPECT_FALSE(transferLibraryMapped());
    server.addBody("/first", "hello");
    auto r = fetch(server.url("/first"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->succeeded) << r->errorText;
    EXPECT_EQ(r->bodyText(), "hello");
    EXPECT_TRUE(transferLibraryMapped());
}

TEST_F(HttpClientTest, ConnectionRefusedFailsWithoutStatus) {
    const std::uint16_t port = TestHttpServer::unusedPort();
    ASSERT_NE(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    auto r = fetch(url);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    EXPECT_EQ(r->statusCode, 0);
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(r->errorText.empty());
    EXPECT_FALSE(r->timedOut);
    EXPECT_EQ(r->url, url);
}

TEST_F(HttpClientTest, StalledServersFailAtTheTotalTimeout) {
    server.addStall("/silent");
    server.addDrip("/drip", 50ms);
    struct Case {
        const char* path;
        long status;
        bool someBody;  // the drip keeps bytes flowing, so only a limit on the whole transfer ends it
    };
    const Case cases[] = {{"/silent", 0, false}, {"/drip", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(server.url(c.path));  // total timeout 1 s
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded);
        EXPECT_TRUE(r->timedOut) << r->errorText;
        EXPECT_FALSE(r->errorText.empty());
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(!r->body.empty(), c.someBody);
    }
}

TEST_F(HttpClientTest, BodiesOverTheCapAreCutAndFail) {
    const std::size_t cap = 10000;
    server.addSizedBody("/big-nolength", 200000, false);
    server.addSizedBody("/big-length", 200000, true);
    server.addSizedBody("/exact", cap, false);

    struct Case {
        const char* path;
        bool succeeded;
    };
    const Case cases[] = {{"/big-nolength", false}, {"/big-length", false}, {"/exact", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.maxBodyBytes = cap;
        auto r = fetch(server.url(c.path), req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded);
        EXPECT_LE(r->body.size(), cap);
        if (c.succeeded) {
            EXPECT_EQ(r->body.size(), cap);
        } else {
            EXPECT_NE(r->errorText.find("larger than"), std::string::npos) << r->errorText;
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheWebAndOnlyAFew) {
    // A local file whose content must never come back through HTTP.
    const std::string secretPath = std::string(TARROW_BINARY_DIR) + "/http_redirect_secret.txt";
    { std::ofstream(secretPath) << "SECRET-CONTENT"; }

    server.addBody("/final", "arrived");
    server.addRedirect("/moved", "/final", 302);
    server.addRedirect("/perm", server.url("/final"), 301);
    server.addRedirect("/to-file", "file://" + secretPath, 302);
    server.addRedirect("/r1", "/r2");
    server.addRedirect("/r2", "/r3");
    server.addRedirect("/r3", "/r4");
    server.addRedirect("/r4", "/final");

    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;  // null: just no secret
    };
    const Case cases[] = {
        {"/moved", true, 200, "arrived"},
        {"/perm", true, 200, "arrived"},
        {"/to-file", false, 302, nullptr},
        {"/r1", false, 302, nullptr},  // four hops with a limit of three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(server.url(c.path));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->url, server.url(c.path));
        if (c.body) {
            EXPECT_EQ(r->bodyText(), c.body);
        }
        EXPECT_EQ(r->bodyText().find("SECRET"), std::string::npos);
        if (c.succeeded) {
            EXPECT_EQ(r->effectiveUrl, server.url("/final"));
        }
    }
    EXPECT_EQ(server.requestCount("/r4"), 1u) << "three hops are made";
    EXPECT_EQ(server.requestCount("/final"), 2u) << "the fourth hop is not";
    std::remove(secretPath.c_str());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreRequested) {
    const std::string secretPath = std::string(TARROW_BINARY_DIR) + "/http_direct_secret.txt";
    { std::ofstream(secretPath) << "SECRET-CONTENT"; }
    for (const std::string& url : {"file://" + secretPath, std::string("ftp://127.0.0.1/x"), std::string("")}) {
        SCOPED_TRACE(url);
        auto r = fetch(url);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded);
        EXPECT_TRUE(r->body.empty());
        EXPECT_EQ(r->url, url);
    }
    std::remove(secretPath.c_str());
}

TEST_F(HttpClientTest, CompletionsRunOnlyInsideADrainOnTheMainThread) {
    server.addBody("/a", "first");
    server.addBody("/b", "second");
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> bodies;
    std::vector<std::thread::id> threads;
    const std::size_t before = HttpClient::getInstance().inFlightCount();
    for (const char* path : {"/a", "/b"}) {
        HttpRequest req = quick();
        req.url = server.url(path);
        req.onComplete = [&](const HttpResponse& r) {
            bodies.push_back(r.bodyText());
            threads.push_back(std::this_thread::get_id());
        };
        HttpClient::getInstance().send(std::move(req));
    }
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2);

    // Wait, without draining, until both transfers finished and queued their completions.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (MainThreadQueue::getInstance().pending() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(MainThreadQueue::getInstance().pending(), 2u);
    EXPECT_TRUE(bodies.empty()) << "nothing may be delivered outside a drain";
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2) << "undelivered counts as in flight";

    EXPECT_EQ(MainThreadQueue::getInstance().drain(), 2u);
    ASSERT_EQ(bodies.size(), 2u);
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
    for (auto id : threads) EXPECT_EQ(id, mainThread);
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before);
}

TEST_F(HttpClientTest, ACompletionMaySendTheNextRequest) {
    server.addBody("/config", "/img/button.png");
    server.addBody("/img/button.png", "PNGDATA");
    std::vector<std::string> got;
    HttpRequest first = quick();
    first.url = server.url("/config");
    first.onComplete = [&](const HttpResponse& r) {
        got.push_back(r.bodyText());
        HttpRequest next = quick();
        next.url = server.url(r.bodyText());
        next.onComplete = [&](const HttpResponse& r2) { got.push_back(r2.bodyText()); };
        HttpClient::getInstance().send(std::move(next));
    };
    HttpClient::getInstance().send(std::move(first));
    ASSERT_TRUE(runFramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"/img/button.png", "PNGDATA"}));
}

TEST_F(HttpClientTest, ShutdownCancelsWithoutDeliveringAndTheClientStartsAgain) {
    server.addStall("/stall");
    server.addBody("/after", "back");
    HttpClient client;  // a client of its own, so the shared one is not disturbed
    bool stalledDelivered = false;
    HttpRequest stalled = quick();
    stalled.url = server.url("/stall");
    stalled.totalTimeoutSeconds = 30;
    stalled.onComplete = [&](const HttpResponse&) { stalledDelivered = true; };
    client.send(std::move(stalled));
    ASSERT_TRUE(runFramesUntil([&] { return server.requestCount("/stall") == 1; }));

    client.shutdown();  // returns promptly although the transfer would last 30 s
    EXPECT_EQ(client.inFlightCount(), 0u);
    MainThreadQueue::getInstance().drain();
    EXPECT_FALSE(stalledDelivered);

    std::optional<HttpResponse> after;
    HttpRequest req = quick();
    req.url = server.url("/after");
    req.onComplete = [&](const HttpResponse& r) { after = r; };
    client.send(std::move(req));
    ASSERT_TRUE(runFramesUntil([&] { return after.has_value(); }));
    EXPECT_TRUE(after->succeeded);
    EXPECT_EQ(after->bodyText(), "back");
}

TEST_F(HttpClientTest, ManyRequestsInFlightAtOnceAllComplete) {
    server.addStall("/slow");
    const int kCount = 8;
    for (int i = 0; i < kCount; ++i) server.addBody("/item" + std::to_string(i), "body" + std::to_string(i));
    int done = 0;
    bool slowDone = false;
    HttpRequest slow = quick();
    slow.url = server.url("/slow");
    slow.onComplete = [&](const HttpResponse& r) {
        slowDone = true;
        EXPECT_FALSE(r.succeeded);
    };
    HttpClient::getInstance().send(std::move(slow));
    for (int i = 0; i < kCount; ++i) {
        HttpRequest req = quick();
        req.url = server.url("/item" + std::to_string(i));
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
