#pragma once

#include <atomic>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The lock each logged line takes: one exchange when no other thread holds it (a mutex
// costs an exchange to lock and another to unlock) and a plain release store to open it.
// It is held for the copy of one line, longer only while the writer has fallen far behind
// or the file closes (a flush waits for the disk after opening it): a thread that finds
// it taken spins a little, then gives its processor away until it opens.
class LineLock
{
public:
    void lock()
    {
        for (int spins = 0; m_taken.exchange(true, std::memory_order_acquire); ++spins) {
            while (m_taken.load(std::memory_order_relaxed)) {
                if (spins < kSpinsBeforeYield) {
#if defined(__SSE2__)
                    _mm_pause();
#endif
                    ++spins;
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock()
    {
        m_taken.store(false, std::memory_order_release);
    }

    class Guard
    {
    public:
        explicit Guard(LineLock& lock)
            : m_lock(lock)
        {
            m_lock.lock();
        }
        ~Guard() { m_lock.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        LineLock& m_lock;
    };

private:
    static constexpr int kSpinsBeforeYield = 200;
    std::atomic<bool> m_taken{false};
};
