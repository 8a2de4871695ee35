#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The hand-over of call() waits on standard primitives rather than Qt's blocking connection, whose futex
// ThreadSanitizer cannot see: with it every poll's window update would be reported as a race.
struct Handover {
    const std::function<void()>* fn = nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Taken once: by the delivery that runs the function, or by one dropped undelivered.
    std::atomic<bool> taken{false};

    void finish() {
        std::lock_guard lk(mutex);
        done = true;
        finished.notify_all();
    }
};

// One delivery of a hand-over (the caller may queue it again, below). The first delivery that comes runs the
// function; one destroyed before any ran it (dropped undelivered, as when its receiver goes away) ends the
// caller's wait without it. Every later one does nothing.
class HandoverTicket {
public:
    explicit HandoverTicket(std::shared_ptr<Handover> handover) : m_handover(std::move(handover)) {}
    ~HandoverTicket() {
        if (!m_handover->taken.exchange(true))
            m_handover->finish();
    }
    HandoverTicket(const HandoverTicket&) = delete;
    HandoverTicket& operator=(const HandoverTicket&) = delete;
    std::shared_ptr<Handover> Take() { return m_handover->taken.exchange(true) ? nullptr : m_handover; }

private:
    std::shared_ptr<Handover> m_handover;
};

// How long the caller waits for a hand-over's delivery before it queues it again. Under a modal loop nested
// in a posted event's handler a queued call was seen never to arrive (the poll thread then waited for good
// while the GUI thread ran on); the same hand-over queued again is delivered.
constexpr auto kQueueAgainAfter = std::chrono::milliseconds(200);

// Held by the caller while it queues the call and taken by the call before it starts, so that everything
// the caller did before, the queued call itself included, is seen to happen before the call runs.
std::mutex& queueingMutex() {
    static std::mutex m;
    return m;
}

// How many handed-over functions are running on the GUI thread (they nest through modal loops).
int g_callDepth = 0;

// GUI thread only: the threads of the sequences running now (innermost last) and the posts that wait, in
// their order, for the last of them to end.
std::vector<std::thread::id> g_sequenceThreads;
std::deque<std::function<void()>> g_heldPosts;

// Runs the held posts in their order, until none is left or a sequence starts in one of them (its end
// runs the rest).
void runHeldPosts() {
    while (g_sequenceThreads.empty() && !g_heldPosts.empty()) {
        std::function<void()> fn = std::move(g_heldPosts.front());
        g_heldPosts.pop_front();
        fn();
    }
}

// Runs a posted function now, or keeps it for after the sequences when one runs that did not post it (or
// that posted it to run after them). A post that arrives while held ones still wait takes its place behind
// them: held posts run before every later one, also before those queued in a sequence's last moments.
void runPosted(const std::function<void()>& fn, std::thread::id poster, bool afterSequences) {
    if (!g_sequenceThreads.empty()) {
        const bool fromSequence =
            std::find(g_sequenceThreads.begin(), g_sequenceThreads.end(), poster) != g_sequenceThreads.end();
        if (fromSequence && !afterSequences)
            fn();
        else
            g_heldPosts.push_back(fn);
        return;
    }
    if (g_heldPosts.empty()) {
        fn();
        return;
    }
    g_heldPosts.push_back(fn);
    runHeldPosts();
}

void queueOnGui(std::function<void()> fn, bool afterSequences) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fn = std::move(fn), poster = std::this_thread::get_id(), afterSequences] {
            { std::lock_guard queued(queueingMutex()); }
            runPosted(fn, poster, afterSequences);
        },
        Qt::QueuedConnection);
}
} // namespace

namespace GuiThread {

bool isGuiThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void call(const std::function<void()>& fn) {
    if (isGuiThread()) {
        fn();
        return;
    }
    auto handover = std::make_shared<Handover>();
    handover->fn = &fn;
    const auto queue = [&handover] {
        std::lock_guard queueing(queueingMutex());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ticket = std::make_shared<HandoverTicket>(handover)] {
                { std::lock_guard queued(queueingMutex()); }
                const std::shared_ptr<Handover> mine = ticket->Take();
                if (!mine)
                    return;
                struct Finish {
                    Handover& h;
                    ~Finish() {
                        --g_callDepth;
                        h.finish();
                    }
                } finish{*mine};
                ++g_callDepth;
                (*mine->fn)();
            },
            Qt::QueuedConnection);
    };
    queue();
    std::unique_lock lk(handover->mutex);
    while (!handover->finished.wait_for(lk, kQueueAgainAfter, [&] { return handover->done; })) {
        // Delivered and running (a box of its own, say): nothing to ask for again.
        if (handover->taken.load())
            continue;
        lk.unlock();
        queue();
        lk.lock();
    }
}

bool insideCall() {
    return isGuiThread() && g_callDepth > 0;
}

void post(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    // Queued under the same mutex as call(), so what the poster did is seen to happen before fn runs.
    std::lock_guard queueing(queueingMutex());
    queueOnGui(std::move(fn), false);
}

void postAfterSequences(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    std::lock_guard queueing(queueingMutex());
    queueOnGui(std::move(fn), true);
}

void postTo(QObject* object, std::function<void()> fn) {
    post([guard = QPointer<QObject>(object), fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

HoldPosts::HoldPosts(std::thread::id sequenceThread) {
    g_sequenceThreads.push_back(sequenceThread);
}

HoldPosts::~HoldPosts() {
    g_sequenceThreads.pop_back();
    if (!g_sequenceThreads.empty())
        return;
    // Run from the event loop, not here: the caller's series goes on from here without a break. Whatever is
    // delivered first, this or a post queued before it, runs the held posts first.
    if (!g_heldPosts.empty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { runHeldPosts(); }, Qt::QueuedConnection);
}

bool postsHeld() {
    return isGuiThread() && !g_sequenceThreads.empty();
}

} // namespace GuiThread
