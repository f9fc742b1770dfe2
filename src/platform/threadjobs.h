#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "music/backgroundjobs.h"

namespace mirvo {

// Background jobs on one thread of their own, in the order they came; the
// thread ends with the object, after the jobs already handed over.
class ThreadJobs : public BackgroundJobs {
public:
    ThreadJobs();
    ~ThreadJobs() override;
    ThreadJobs(const ThreadJobs&) = delete;
    ThreadJobs& operator=(const ThreadJobs&) = delete;

    void run(std::function<void()> job) override;
    void wait() override;

private:
    void work();

    std::mutex lock; // guards the fields below
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    bool busy = false; // a job is running
    bool quit = false;
    std::thread worker;
};

} // namespace mirvo
