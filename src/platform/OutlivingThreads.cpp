#include "platform/OutlivingThreads.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0; // under mutex
    ~Running()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, std::chrono::seconds(30), [this] { return count == 0; });
    }
};

Running& Threads()
{
    static Running threads;
    return threads;
}

} // namespace

void OutlivingThreads::Start(std::function<void()> work)
{
    Running& threads = Threads();
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        ++threads.count;
    }
    std::thread([work = std::move(work), &threads]() mutable {
        work();
        // What the work held goes before the count says it has ended.
        work = nullptr;
        std::lock_guard<std::mutex> lock(threads.mutex);
        --threads.count;
        threads.ended.notify_all();
    }).detach();
}

bool OutlivingThreads::WaitForAll(std::chrono::milliseconds limit)
{
    Running& threads = Threads();
    std::unique_lock<std::mutex> lock(threads.mutex);
    return threads.ended.wait_for(lock, limit, [&] { return threads.count == 0; });
}
