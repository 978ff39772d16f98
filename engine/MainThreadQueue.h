// A queue of callbacks to be run on the main thread, once per frame.
//
// Any thread may post; the Director calls drain() once per frame on the main thread, in the
// frame's fixed order. drain() runs the callbacks that were queued when it started, in the order
// they were posted; whatever those callbacks post runs on the next drain(), so a callback that
// posts again cannot keep one frame from ending.
//
// A frame with nothing queued costs one atomic load: drain() only takes the lock when the count
// of waiting callbacks says there is something to take. A frame loop that sleeps while nothing
// is due installs a wake function (setWakeFunction), called after every post from whatever thread
// posted, so a completion arriving during the sleep is run at once.
//
// Threading: post(), pending() and hasPending() are safe from any thread; drain(), clear() and
// setWakeFunction() belong to the main thread. The single instance lives for the process.
#pragma once

#include <atomic>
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
    // True when a callback waits for a drain() (no lock taken).
    bool hasPending() const { return count_.load(std::memory_order_acquire) != 0; }
    // Called after each post (from the posting thread); null for none. It must be safe to call
    // from any thread (pushing an SDL event is).
    using WakeFunction = void (*)();
    void setWakeFunction(WakeFunction wake) { wake_.store(wake, std::memory_order_release); }
    // Drops every waiting callback without running it (tests, shutdown). Main thread only.
    void clear();

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

private:
    mutable std::mutex mutex_;
    std::vector<Callback> queue_;
    std::atomic<std::size_t> count_{0};  // queue_.size(), readable without the lock
    std::atomic<WakeFunction> wake_{nullptr};
};

}  // namespace engine
