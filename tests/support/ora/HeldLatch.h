#pragma once
// Contention on a latch of the demo instance, as two sessions make it.
#include "ora/embedded/EmbeddedLatch.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Takes latch while another thread holds it for ms: a get, a miss and a sleep.
inline void TakeWhileHeld(EmbeddedLatch& latch, int ms)
{
    std::atomic<bool> held{false};
    std::thread holder([&] {
        std::lock_guard<EmbeddedLatch> lock(latch);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    while (!held)
        std::this_thread::yield();
    { std::lock_guard<EmbeddedLatch> lock(latch); }
    holder.join();
}
