// A queue of callbacks to be run on the main thread, once per frame.
//
// Any thread may post; the Director calls drain() once per frame on the main thread, in the
// frame's fixed order. drain() runs the callbacks that were queued when it started, in the order
// they were posted; whatever those callbacks post runs on the next drain(), so a callback that
// posts again cannot keep one frame from ending.
//
// Threading: post() and pending() are safe from any thread; drain() and clear() belong to the
// main thread. The single instance lives for the process.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Callback = std::function<void()>;

    // The process-wide queue, created on first use.
    static MainThreadQueue& getInstance();

    // Queues `callback` to run on the main thread during the next drain(). Empty callbacks are ignored.
    void post(Callback callback);
    // Runs the callbacks queued before this call; returns how many ran. Main thread only.
    std::size_t drain();
    // Number of callbacks waiting for a drain().
    std::size_t pending() const;
    // Drops every waiting callback without running it (tests, shutdown). Main thread only.
    void clear();

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

private:
    mutable std::mutex mutex_;
    std::vector<Callback> queue_;
};

}  // namespace engine
