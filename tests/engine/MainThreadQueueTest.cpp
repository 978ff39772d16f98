/*
 * Exercises a callback queue that other threads may post to and one thread drains. Posting stores
 * the callback and calls the wake function, if one is set, on the posting thread. Draining runs
 * the callbacks that were waiting when it began, in order and on the draining thread, and returns
 * how many ran. Whatever they post waits for the next drain, so a callback that reposts itself
 * cannot keep one drain going forever.
 */
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using engine::MainThreadQueue;

namespace {

TEST(MainThreadQueueTest, RunsInPostOrderAndWhatACallbackPostsWaitsForTheNextDrain) {
    MainThreadQueue q;
    std::vector<std::string> ran;
    q.post([&] { ran.push_back("a"); });
    q.post([&] {
        ran.push_back("b");
        q.post([&] { ran.push_back("posted by b"); });
    });
    q.post({});  // empty callbacks are ignored
    q.post([&] { ran.push_back("c"); });
    // Three, not four or five: the empty callback was dropped, and the nested post has not
    // happened because "b" has not run.
    EXPECT_EQ(q.pending(), 3u);
    EXPECT_TRUE(ran.empty()) << "posting runs nothing";

    EXPECT_EQ(q.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(q.pending(), 1u);

    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(ran.back(), "posted by b");
    EXPECT_EQ(q.drain(), 0u);
}

TEST(MainThreadQueueTest, PostsFromOtherThreadsRunOnTheDrainingThread) {
    MainThreadQueue q;
    const int kThreads = 4, kEach = 250;
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    posters.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            // The vector needs no lock: the posting threads only queue the lambda, and its
            // push_back runs later, inside drain on the test's thread.
            for (int i = 0; i < kEach; ++i) q.post([&] { ranOn.push_back(std::this_thread::get_id()); });
        });
    // Joining first makes the count exact: 4 threads times 250 posts are 1000 waiting callbacks.
    for (auto& p : posters) p.join();
    EXPECT_EQ(q.pending(), std::size_t(kThreads * kEach));
    EXPECT_EQ(q.drain(), std::size_t(kThreads * kEach));
    ASSERT_EQ(ranOn.size(), std::size_t(kThreads * kEach));
    for (auto id : ranOn) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueueTest, ClearDropsWithoutRunning) {
    MainThreadQueue q;
    bool ran = false;
    q.post([&] { ran = true; });
    q.clear();
    EXPECT_EQ(q.pending(), 0u);
    EXPECT_EQ(q.drain(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace

namespace wake {
// The wake function is a plain function pointer and can capture nothing, so its counter lives at
// namespace scope. It is atomic because the function runs on whichever thread posts.
std::atomic<int> calls{0};
void count() { ++calls; }
}  // namespace wake

TEST(MainThreadQueueTest, HasPendingAndTheWakeFunctionFollowPostsFromAnyThread) {
    MainThreadQueue q;
    EXPECT_FALSE(q.hasPending());
    // The counter outlives the test, so it is zeroed for repeated runs in one process.
    wake::calls = 0;
    q.setWakeFunction(&wake::count);
    std::thread poster([&] { q.post([] {}); });
    poster.join();
    EXPECT_TRUE(q.hasPending());
    EXPECT_EQ(wake::calls.load(), 1) << "woken from the posting thread";
    q.post([] {});
    EXPECT_EQ(wake::calls.load(), 2);
    EXPECT_EQ(q.drain(), 2u);
    EXPECT_FALSE(q.hasPending());
    q.post([] {});
    q.clear();
    EXPECT_FALSE(q.hasPending());
    q.setWakeFunction(nullptr);
    q.post([] {});
    // Two posts woke before the drain and one before clear, which makes 3; the post after the wake
    // function was removed adds nothing.
    EXPECT_EQ(wake::calls.load(), 3) << "no wake function: nobody called";
    EXPECT_TRUE(q.hasPending());
}
