/*
 * Set calls CallOff first, so thread_ never holds a running thread when it is reassigned; CallOff
 * sets the flag under the mutex, wakes the wait and joins.
 */
#include "platform/posix/deadline_thread.h"

#include <utility>

namespace platform {

void DeadlineThread::Set(Clock::time_point when, std::function<void()> action) {
    CallOff();
    calledOff_ = false;
    thread_ = std::thread([this, when, action = std::move(action)] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate guards against spurious wakeups; true means called off, so the action is
        // skipped.
        if (changed_.wait_until(lock, when, [this] { return calledOff_; })) return;
        lock.unlock();
        action();
    });
}

void DeadlineThread::CallOff() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calledOff_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

} // namespace platform
