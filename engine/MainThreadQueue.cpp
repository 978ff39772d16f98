#include "engine/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(Callback callback) {
    if (!callback) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(callback));
        count_.store(queue_.size(), std::memory_order_release);
    }
    if (WakeFunction wake = wake_.load(std::memory_order_acquire)) wake();
}

std::size_t MainThreadQueue::drain() {
    if (!hasPending()) return 0;
    std::vector<Callback> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        snapshot.swap(queue_);
        count_.store(0, std::memory_order_release);
    }
    // Run outside the lock: a callback may post, and those posts wait for the next drain().
    for (auto& cb : snapshot) cb();
    return snapshot.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::clear() {
    std::vector<Callback> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
        count_.store(0, std::memory_order_release);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

}  // namespace engine
