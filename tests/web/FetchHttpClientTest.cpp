// The browser's HttpClient (engine/backends/FetchHttpClient.cpp) in Chromium, against the test
// server of browser.test.mjs: the cases both clients share (tests/support/HttpClientCases.h: the
// answers, the body cap, the total timeout, the address check, redirects, completions and
// shutdown) and what only the browser does: CORS, and nothing kept of a stopped transfer. The program runs in a page of
// its own (tests/web/browser.test.mjs opens it); it waits for the network by yielding to the
// browser (emscripten_sleep, which needs ASYNCIFY), so the transfers really run in the browser
// and their completions arrive through the MainThreadQueue as in the game.
//
// Arguments: --server=ORIGIN (the test server), --other=ORIGIN (a second origin that sends no
// CORS headers) and --closed=ORIGIN (a port nobody listens on), then GoogleTest's own.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"
#include "tests/support/HttpClientCases.h"

using engine::HttpRequest;
using engine::MainThreadQueue;
using httpcases::fetch;

namespace httpcases {
// Hands the turn to the browser (its network callbacks run meanwhile).
void yieldToNetwork() { emscripten_sleep(5); }
}  // namespace httpcases

namespace {

std::string g_server;
std::string g_other;
std::string g_closed;

std::string url(const std::string& path) { return g_server + path; }

// How often the test server was asked for `path` (its own answer on /http/count).
int requestCount(const std::string& path) {
    auto r = fetch(url("/http/count?path=" + path), HttpRequest{});
    if (!r || !r->succeeded) return -1;
    return std::stoi(r->bodyText());
}

class FetchHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::getInstance().clear(); }
};

TEST_F(FetchHttpClientTest, AnswersCarryStatusBodyAndRequestedUrl) { httpcases::expectAnswers(url); }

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
    for (const httpcases::TimedResponse& t : httpcases::expectStalledTimeOut(url)) {
        EXPECT_NE(t.response.errorText.find("timed out"), std::string::npos) << t.response.errorText;
        EXPECT_GE(t.took.count(), 900);
        EXPECT_LT(t.took.count(), 5000);
    }
}

TEST_F(FetchHttpClientTest, BodiesOverTheCapFailAndAStoppedOneKeepsNoBytes) {
    const auto answers = httpcases::expectSizedBodies(url);
    ASSERT_EQ(answers.size(), std::size(httpcases::kSizedBodies));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (!httpcases::kSizedBodies[i].succeeded)
            EXPECT_TRUE(answers[i].body.empty()) << httpcases::kSizedBodies[i].path;
    }
}

// The browser follows redirects itself (its own limit); where the answer came from is reported.
TEST_F(FetchHttpClientTest, RedirectsAreFollowedByTheBrowser) { httpcases::expectRedirectsFollowed(url); }

TEST_F(FetchHttpClientTest, OnlyHttpAndHttpsAreRequested) {
    httpcases::expectRefused("file:///etc/passwd");
    for (const char* address : httpcases::kRefusedAddresses) httpcases::expectRefused(address);
}

TEST_F(FetchHttpClientTest, CompletionsRunOnlyInsideADrain) { httpcases::expectCompletionsOnlyInsideADrain(url); }

TEST_F(FetchHttpClientTest, ACompletionMaySendTheNextRequest) {
    httpcases::expectACompletionMaySendTheNextRequest(url);
}

TEST_F(FetchHttpClientTest, ShutdownCancelsWithoutDeliveringAndTheClientGoesOn) {
    httpcases::expectShutdownCancelsAndTheClientGoesOn(url, requestCount);
}

TEST_F(FetchHttpClientTest, ManyRequestsInFlightAtOnceAllComplete) {
    httpcases::expectManyRequestsInFlightComplete(url);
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
