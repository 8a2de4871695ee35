#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The hand-over of call() waits on standard primitives rather than Qt's blocking connection, whose futex
// ThreadSanitizer cannot see: with it every poll's window update would be reported as a race.
struct Handover {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

// Ends the caller's wait when the queued call is destroyed: after it ran, or when it was dropped undelivered.
class HandoverRelease {
public:
    explicit HandoverRelease(std::shared_ptr<Handover> handover) : m_handover(std::move(handover)) {}
    ~HandoverRelease() {
        std::lock_guard lk(m_handover->mutex);
        m_handover->done = true;
        m_handover->finished.notify_all();
    }
    HandoverRelease(const HandoverRelease&) = delete;
    HandoverRelease& operator=(const HandoverRelease&) = delete;

private:
    std::shared_ptr<Handover> m_handover;
};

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

// Runs a posted function now, or keeps it for after the sequences when one runs that did not post it. A
// post that arrives while held ones still wait takes its place behind them: held posts run before every
// later one, also before those queued in a sequence's last moments.
void runPosted(const std::function<void()>& fn, std::thread::id poster) {
    if (!g_sequenceThreads.empty()) {
        const bool fromSequence =
            std::find(g_sequenceThreads.begin(), g_sequenceThreads.end(), poster) != g_sequenceThreads.end();
        if (fromSequence)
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

void queueOnGui(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fn = std::move(fn), poster = std::this_thread::get_id()] {
            { std::lock_guard queued(queueingMutex()); }
            runPosted(fn, poster);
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
    {
        std::lock_guard queueing(queueingMutex());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&fn, release = std::make_shared<HandoverRelease>(handover)] {
                { std::lock_guard queued(queueingMutex()); }
                ++g_callDepth;
                fn();
                --g_callDepth;
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lk(handover->mutex);
    handover->finished.wait(lk, [&] { return handover->done; });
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
    queueOnGui(std::move(fn));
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
