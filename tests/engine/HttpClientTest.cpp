// The desktop's HttpClient (libcurl) against a local TestHttpServer: the cases both clients share
// (tests/support/HttpClientCases.h), served as their tables say, and what only libcurl does: a
// refused connection, what a stopped transfer keeps, redirects to other schemes and its own hop
// limit, a local file, and completions on the main thread.
#include "engine/HttpClient.h"

#include "engine/MainThreadQueue.h"
#include "tests/support/HttpClientCases.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using engine::MainThreadQueue;
using httpcases::fetch;
using testsupport::TestHttpServer;

namespace httpcases {
void yieldToNetwork() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
}  // namespace httpcases

namespace {

using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning());
        MainThreadQueue::getInstance().clear();
        // The answers of the shared cases.
        for (const httpcases::Answer& a : httpcases::kAnswers) {
            if (a.routed) server.addBody(a.path, a.body, a.status, a.withLength);
        }
        for (const httpcases::SizedBody& b : httpcases::kSizedBodies) {
            server.addSizedBody(b.path, b.bytes, b.withLength);
        }
        server.addBody("/http/final", "arrived");
        server.addRedirect("/http/moved", "/http/final", 302);
        server.addRedirect("/http/perm", server.url("/http/final"), 301);
        server.addBody("/http/a", "first");
        server.addBody("/http/b", "second");
        server.addBody("/http/next", "/http/a");
        for (int i = 0; i < 8; ++i) server.addBody("/http/item" + std::to_string(i), "body" + std::to_string(i));
        server.addStall("/http/stall");
        server.addStall("/http/stall-long");
        server.addDrip("/http/drip", 50ms);
    }

    httpcases::UrlOf url() const {
        return [this](const std::string& path) { return server.url(path); };
    }

    TestHttpServer server;
};

TEST_F(HttpClientTest, AnswersCarryStatusBodyAndRequestedUrl) { httpcases::expectAnswers(url()); }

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
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/x";
    auto r = fetch(address);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    EXPECT_EQ(r->statusCode, 0);
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(r->errorText.empty());
    EXPECT_FALSE(r->timedOut);
    EXPECT_EQ(r->url, address);
}

// A stopped transfer keeps what arrived: the drip's status and bytes (it keeps bytes flowing, so
// only a limit on the whole transfer ends it).
TEST_F(HttpClientTest, StalledServersFailAtTheTotalTimeout) {
    const auto answers = httpcases::expectStalledTimeOut(url());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].response.statusCode, 0) << "/http/stall";
    EXPECT_TRUE(answers[0].response.body.empty()) << "/http/stall";
    EXPECT_EQ(answers[1].response.statusCode, 200) << "/http/drip";
    EXPECT_FALSE(answers[1].response.body.empty()) << "/http/drip";
}

TEST_F(HttpClientTest, BodiesOverTheCapAreCutAndFail) { httpcases::expectSizedBodies(url()); }

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheWebAndOnlyAFew) {
    httpcases::expectRedirectsFollowed(url());

    // A local file whose content must never come back through HTTP.
    const std::string secretPath = std::string(TARROW_BINARY_DIR) + "/http_redirect_secret.txt";
    { std::ofstream(secretPath) << "SECRET-CONTENT"; }
    server.addRedirect("/to-file", "file://" + secretPath, 302);
    server.addRedirect("/r1", "/r2");
    server.addRedirect("/r2", "/r3");
    server.addRedirect("/r3", "/r4");
    server.addRedirect("/r4", "/http/final");
    const std::size_t finalBefore = server.requestCount("/http/final");
    for (const char* path : {"/to-file", "/r1"}) {  // /r1: four hops with a limit of three
        SCOPED_TRACE(path);
        auto r = fetch(server.url(path));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, 302);
        EXPECT_EQ(r->url, server.url(path));
        EXPECT_EQ(r->bodyText().find("SECRET"), std::string::npos);
    }
    EXPECT_EQ(server.requestCount("/r4"), 1u) << "three hops are made";
    EXPECT_EQ(server.requestCount("/http/final"), finalBefore) << "the fourth hop is not";
    std::remove(secretPath.c_str());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreRequested) {
    const std::string secretPath = std::string(TARROW_BINARY_DIR) + "/http_direct_secret.txt";
    { std::ofstream(secretPath) << "SECRET-CONTENT"; }
    httpcases::expectRefused("file://" + secretPath);
    for (const char* address : httpcases::kRefusedAddresses) httpcases::expectRefused(address);
    std::remove(secretPath.c_str());
}

TEST_F(HttpClientTest, CompletionsRunOnlyInsideADrainOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    httpcases::expectCompletionsOnlyInsideADrain(url(), [&] { threads.push_back(std::this_thread::get_id()); });
    ASSERT_EQ(threads.size(), 2u);
    for (auto id : threads) EXPECT_EQ(id, mainThread);
}

TEST_F(HttpClientTest, ACompletionMaySendTheNextRequest) { httpcases::expectACompletionMaySendTheNextRequest(url()); }

TEST_F(HttpClientTest, ShutdownCancelsWithoutDeliveringAndTheClientStartsAgain) {
    httpcases::expectShutdownCancelsAndTheClientGoesOn(
        url(), [this](const std::string& path) { return static_cast<int>(server.requestCount(path)); });
}

TEST_F(HttpClientTest, ManyRequestsInFlightAtOnceAllComplete) { httpcases::expectManyRequestsInFlightComplete(url()); }

}  // namespace
