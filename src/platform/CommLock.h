#pragma once
// The exchange lock: one recursive lock around every drive exchange. The holding thread may take it again;
// it is free after as many releases as takes. UnlockAll lets a thread that must wait for another thread (a
// blocking hand-over to the GUI) give up every hold it has and take them all back afterwards.

#include <condition_variable>
#include <mutex>
#include <thread>

class CommLock {
public:
    void lock();
    void unlock();
    bool tryLock();
    // How many holds the calling thread has (0 when another thread or nobody holds it).
    int holdCount() const;
    bool heldByCurrentThread() const;
    // Hands every hold of the calling thread to another thread at once, so that no third thread can take
    // the lock in between. False (nothing changes) when the calling thread holds none.
    bool passTo(std::thread::id thread);

    // Called on a thread that has just taken a lock it held none of (lock or tryLock; not the restore after
    // UnlockAll, nor holds handed over by passTo), with that first hold in place. The shell writes what
    // must reach the drive before anything else there. One hook for the process; set before threads run.
    using FirstTakeHook = void (*)(CommLock& lock);
    static void setFirstTakeHook(FirstTakeHook hook);

    class Guard {
    public:
        explicit Guard(CommLock& lock) : m_lock(lock) { m_lock.lock(); }
        ~Guard() { m_lock.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CommLock& m_lock;
    };

    // Releases every hold of the calling thread for the scope's lifetime and restores the same depth after.
    class UnlockAll {
    public:
        explicit UnlockAll(CommLock& lock);
        ~UnlockAll();
        UnlockAll(const UnlockAll&) = delete;
        UnlockAll& operator=(const UnlockAll&) = delete;

    private:
        CommLock& m_lock;
        int m_depth;
    };

private:
    int releaseAll();
    void reacquire(int depth);

    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_count = 0;
};
