#pragma once
#include <mutex>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if defined(_POSIX_THREAD_PRIO_INHERIT) && _POSIX_THREAD_PRIO_INHERIT > 0
#include <pthread.h>
#endif

namespace mirvo {

// A mutex shared by a real-time thread and ordinary ones. A plain mutex lets
// a busy machine preempt the ordinary holder for tens of milliseconds while
// the real-time thread waits on it, and the sound runs dry; with priority
// inheritance the holder runs at the waiter's priority until it lets go.
// Where the system has no such mutex it is a plain one.
#if defined(_POSIX_THREAD_PRIO_INHERIT) && _POSIX_THREAD_PRIO_INHERIT > 0
class PriorityMutex {
public:
    PriorityMutex()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    ~PriorityMutex() { pthread_mutex_destroy(&mutex); }
    PriorityMutex(const PriorityMutex&) = delete;
    PriorityMutex& operator=(const PriorityMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex); }
    bool try_lock() { return pthread_mutex_trylock(&mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};
#else
using PriorityMutex = std::mutex;
#endif

} // namespace mirvo
