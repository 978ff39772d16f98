/*
 * Checks an HTTP client through real requests to a test server whose addresses the caller
 * supplies. Most cases start from one set of short limits, send a request and run frames until its
 * completion has been delivered by the main-thread queue. The cases about delivery, chaining,
 * shutdown and parallel transfers send by hand, because they need control over when the queue is
 * drained or several requests at once. Completions write into locals of the waiting function.
 * Apart from the shutdown case, they all share one client and its in-flight count.
 */
#include "tests/support/HttpClientCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;

namespace httpcases {

// The one-second total is far below the 10 s that runFramesUntil waits by default, so a stalled
// request reports its own timeout before the wait gives up.
HttpRequest quick() {
    HttpRequest r;
    r.connectTimeoutSeconds = 2;
    r.totalTimeoutSeconds = 1;
    r.maxBodyBytes = 64 * 1024;
    r.maxRedirects = 3;
    return r;
}

// The url and onComplete of `base` are replaced; its limits and tag are kept. If no completion
// arrives, the test is marked failed and the result is empty, so callers check it before use.
std::optional<HttpResponse> fetch(const std::string& url, HttpRequest base) {
    std::optional<HttpResponse> got;
    base.url = url;
    base.onComplete = [&got](const HttpResponse& r) { got = r; };
    HttpClient::getInstance().send(std::move(base));
    EXPECT_TRUE(runFramesUntil([&] { return got.has_value(); })) << "no completion for " << url;
    return got;
}

void expectAnswers(const UrlOf& url) {
    for (const Answer& c : kAnswers) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.tag = std::string("tag") + c.path;
        // The query shows that the address is reported back whole, not only its path.
        auto r = fetch(url(c.path) + "?v=1", req);
        // A fatal assertion leaves the function, so the rest of the table is not tried.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->succeeded, c.succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->bodyText(), c.body);
        EXPECT_EQ(r->url, url(c.path) + "?v=1");
        EXPECT_EQ(r->tag, std::string("tag") + c.path);
        // Error text is present exactly when the request failed. A 404 therefore has one, although
        // its status and body are still delivered.
        EXPECT_EQ(r->errorText.empty(), c.succeeded);
    }
}

std::vector<HttpResponse> expectSizedBodies(const UrlOf& url) {
    std::vector<HttpResponse> answers;
    for (const SizedBody& c : kSizedBodies) {
        SCOPED_TRACE(c.path);
        HttpRequest req = quick();
        req.maxBodyBytes = kBodyCap;
        auto r = fetch(url(c.path), req);
        // GoogleTest's fatal assertions need a void function, so a missing answer is recorded by
        // hand. The empty response in its place keeps the results in step with the table.
        if (!r) {
            ADD_FAILURE() << "no answer";
            answers.emplace_back();
            continue;
        }
        EXPECT_EQ(r->succeeded, c.succeeded) << r->errorText;
        // The cap is inclusive: 10000 bytes succeed, while 200000 fail. Even a failed answer may
        // not hold more than the cap.
        EXPECT_LE(r->body.size(), kBodyCap);
        if (c.succeeded) {
            EXPECT_EQ(r->body.size(), kBodyCap);
        } else {
            EXPECT_NE(r->errorText.find("larger than"), std::string::npos) << r->errorText;
        }
        answers.push_back(std::move(*r));
    }
    return answers;
}

std::vector<TimedResponse> expectStalledTimeOut(const UrlOf& url) {
    std::vector<TimedResponse> answers;
    for (const char* path : kStalledPaths) {
        SCOPED_TRACE(path);
        // The time is taken around the whole fetch, so it includes the frames run until delivery.
        // One of the paths keeps sending bytes, so a limit on idle time alone would not end it;
        // the total has to.
        const auto started = std::chrono::steady_clock::now();
        auto r = fetch(url(path));  // total timeout 1 s
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (!r) {
            ADD_FAILURE() << "no answer";
            answers.push_back({HttpResponse{}, took});
            continue;
        }
        EXPECT_FALSE(r->succeeded);
        EXPECT_TRUE(r->timedOut) << r->errorText;
        EXPECT_FALSE(r->errorText.empty());
        answers.push_back({std::move(*r), took});
    }
    return answers;
}

void expectRedirectsFollowed(const UrlOf& url) {
    for (const char* path : {"/http/moved", "/http/perm"}) {
        SCOPED_TRACE(path);
        auto r = fetch(url(path));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->succeeded) << r->errorText;
        EXPECT_EQ(r->statusCode, 200);
        EXPECT_EQ(r->bodyText(), "arrived");
        // The requested address stays in `url` after a redirect; the place it led to is in
        // `effectiveUrl`.
        EXPECT_EQ(r->url, url(path));
        EXPECT_EQ(r->effectiveUrl, url("/http/final"));
    }
}

void expectRefused(const std::string& address) {
    SCOPED_TRACE(address);
    auto r = fetch(address);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    EXPECT_TRUE(r->body.empty());
    // The address has to come back exactly as given, even though nothing was requested.
    EXPECT_EQ(r->url, address);
}

void expectCompletionsOnlyInsideADrain(const UrlOf& url, const std::function<void()>& onComplete) {
    std::vector<std::string> bodies;
    // The shared client may already have requests in flight, so the counts are compared with this
    // starting value.
    const std::size_t before = HttpClient::getInstance().inFlightCount();
    for (const char* path : {"/http/a", "/http/b"}) {
        HttpRequest req = quick();
        req.url = url(path);
        req.onComplete = [&bodies, &onComplete](const HttpResponse& r) {
            bodies.push_back(r.bodyText());
            if (onComplete) onComplete();
        };
        HttpClient::getInstance().send(std::move(req));
    }
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2);

    // Wait, without draining, until both transfers finished and queued their completions.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MainThreadQueue::getInstance().pending() < 2 && std::chrono::steady_clock::now() < deadline)
        yieldToNetwork();
    // Exactly two, so the queue must be empty when this case starts.
    ASSERT_EQ(MainThreadQueue::getInstance().pending(), 2u);
    EXPECT_TRUE(bodies.empty()) << "nothing may be delivered outside a drain";
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before + 2) << "undelivered counts as in flight";

    // This one drain must run both completions, which is also when the in-flight count falls back.
    EXPECT_EQ(MainThreadQueue::getInstance().drain(), 2u);
    // The two transfers may finish in either order, so the bodies are sorted before they are
    // compared.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), before);
}

void expectACompletionMaySendTheNextRequest(const UrlOf& url) {
    std::vector<std::string> got;
    HttpRequest first = quick();
    first.url = url("/http/next");
    first.onComplete = [&](const HttpResponse& r) {
        got.push_back(r.bodyText());
        HttpRequest next = quick();
        // The first answer is itself a path, "/http/a", and that request answers "first". The
        // outer completion stores its body before sending, so the order of `got` is fixed.
        next.url = url(r.bodyText());
        next.onComplete = [&](const HttpResponse& r2) { got.push_back(r2.bodyText()); };
        HttpClient::getInstance().send(std::move(next));
    };
    HttpClient::getInstance().send(std::move(first));
    ASSERT_TRUE(runFramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"/http/a", "first"}));
}

void expectShutdownCancelsAndTheClientGoesOn(const UrlOf& url,
                                             const std::function<int(const std::string& path)>& requestCount) {
    HttpClient client;  // a client of its own, so the shared one is not disturbed
    bool stalledDelivered = false;
    HttpRequest stalled = quick();
    stalled.url = url("/http/stall-long");
    // Replaces the one-second total, so that the transfer cannot time out by itself while the case
    // runs.
    stalled.totalTimeoutSeconds = 30;
    stalled.onComplete = [&](const HttpResponse&) { stalledDelivered = true; };
    client.send(std::move(stalled));
    // Waits until the server has seen the request, so that shutdown meets a transfer under way and
    // not one yet to start.
    ASSERT_TRUE(runFramesUntil([&] { return requestCount("/http/stall-long") == 1; }));

    client.shutdown();  // returns promptly although the transfer would last 30 s
    EXPECT_EQ(client.inFlightCount(), 0u);
    // Long enough for anything the stopped transfer might still send back.
    runFramesUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(stalledDelivered);

    std::optional<HttpResponse> after;
    HttpRequest req = quick();
    req.url = url("/http/a");
    req.onComplete = [&](const HttpResponse& r) { after = r; };
    // Uses the same client object again, to show that shutdown does not end its use.
    client.send(std::move(req));
    ASSERT_TRUE(runFramesUntil([&] { return after.has_value(); }));
    EXPECT_TRUE(after->succeeded);
    EXPECT_EQ(after->bodyText(), "first");
}

void expectManyRequestsInFlightComplete(const UrlOf& url) {
    const int kCount = 8;
    int done = 0;
    bool slowDone = false;
    HttpRequest slow = quick();
    // This request ends through its one-second timeout. The eight others must all complete before
    // that for `slowDone` to be still false below.
    slow.url = url("/http/stall");
    slow.onComplete = [&](const HttpResponse& r) {
        slowDone = true;
        EXPECT_FALSE(r.succeeded);
    };
    HttpClient::getInstance().send(std::move(slow));
    for (int i = 0; i < kCount; ++i) {
        HttpRequest req = quick();
        req.url = url("/http/item" + std::to_string(i));
        // The index is copied, because the loop has moved on by the time the completion runs; each
        // answer is matched to its own request.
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
    // An absolute zero, so no earlier request may still be in flight on the shared client.
    EXPECT_EQ(HttpClient::getInstance().inFlightCount(), 0u);
}

}  // namespace httpcases
