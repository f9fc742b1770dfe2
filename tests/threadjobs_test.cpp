// The desktop's background jobs: handed over at once however long a job
// takes, run in order on one other thread, and all run before wait() or the
// end returns.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/threadjobs.h"

namespace mirvo {

TEST(ThreadJobs, RunInOrderOffTheCallersThreadAndAreWaitedFor)
{
    std::vector<int> done;
    std::vector<std::thread::id> threads;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        ThreadJobs jobs;
        // The first job holds the thread until the test lets it go: handing
        // over more must not wait for it.
        jobs.run([&] {
            released.wait();
            done.push_back(0);
            threads.push_back(std::this_thread::get_id());
        });
        for (int i = 1; i < 4; ++i) jobs.run([&, i] { done.push_back(i); });
        EXPECT_TRUE(done.empty());
        release.set_value();
        jobs.wait();
        EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_NE(threads[0], std::this_thread::get_id());

        // Jobs still queued at the end run before it returns.
        for (int i = 4; i < 6; ++i) jobs.run([&, i] { done.push_back(i); });
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

} // namespace mirvo
