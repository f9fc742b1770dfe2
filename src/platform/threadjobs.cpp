/*
 * One worker thread takes jobs off a mutex-guarded queue in order; run appends and wakes it, and
 * wait blocks until nothing is queued or running.
 */
#include "platform/threadjobs.h"

namespace mirvo {

ThreadJobs::ThreadJobs() : worker([this] { work(); }) {}

ThreadJobs::~ThreadJobs()
{
    wait();
    {
        std::lock_guard guard(lock);
        quit = true;
    }
    changed.notify_all();
    worker.join();
}

void ThreadJobs::run(std::function<void()> job)
{
    {
        std::lock_guard guard(lock);
        queue.push_back(std::move(job));
    }
    changed.notify_all();
}

void ThreadJobs::wait()
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return queue.empty() && !busy; });
}

void ThreadJobs::work()
{
    std::unique_lock guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return quit || !queue.empty(); });
        // An empty queue here means quit was set, so jobs queued before quit still run before the
        // thread ends.
        if (queue.empty()) return;
        std::function<void()> job = std::move(queue.front());
        queue.pop_front();
        busy = true;
        // The lock is released while the job runs, so run and wait are not held up by it.
        guard.unlock();
        job();
        guard.lock();
        busy = false;
        changed.notify_all();
    }
}

} // namespace mirvo
