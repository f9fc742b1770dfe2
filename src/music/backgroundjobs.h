#pragma once
#include <functional>

namespace mirvo {

// Runs jobs away from the frame ticks, one after another, so that loading a
// large module holds up neither the frames nor the input. A job must not
// touch what the ticks touch: it hands its result back through what it
// captured.
class BackgroundJobs {
public:
    virtual ~BackgroundJobs() = default;
    virtual void run(std::function<void()> job) = 0;
    // Returns once every job handed over so far has run.
    virtual void wait() = 0;
};

} // namespace mirvo
