// A call made at a set time on a thread of its own, unless it is called off
// first. It bounds what may block the program's own thread: a message box
// waited on, or a round trip to an X server that has stopped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class DeadlineThread {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineThread() = default;
    ~DeadlineThread() { CallOff(); }
    DeadlineThread(const DeadlineThread&) = delete;
    DeadlineThread& operator=(const DeadlineThread&) = delete;

    // Calls `action` on the thread at `when` (at once when it has passed);
    // a deadline set before is called off first. The action must only do
    // what is safe beside the program's own thread.
    void Set(Clock::time_point when, std::function<void()> action);
    // The action is not called once this returns (or it has already run).
    void CallOff();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool calledOff_ = false;
    std::thread thread_;
};

} // namespace platform
