#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <condition_variable>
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

// GUI thread only: the threads of the sequences running now (innermost last) and what waits for them.
std::vector<std::thread::id> g_sequenceThreads;
std::vector<std::function<void()>> g_heldPosts;

void queueOnGui(std::function<void()> fn);

// Runs a posted function now, or keeps it for after the sequences when one runs that did not post it.
void runPosted(const std::function<void()>& fn, std::thread::id poster) {
    const bool fromSequence = std::find(g_sequenceThreads.begin(), g_sequenceThreads.end(), poster) !=
                              g_sequenceThreads.end();
    if (!g_sequenceThreads.empty() && !fromSequence) {
        g_heldPosts.push_back(fn);
        return;
    }
    fn();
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
    // Back to the event loop, not run here: the caller's series goes on from here without a break.
    std::vector<std::function<void()>> held;
    held.swap(g_heldPosts);
    for (auto& fn : held)
        post(std::move(fn));
}

bool postsHeld() {
    return isGuiThread() && !g_sequenceThreads.empty();
}

} // namespace GuiThread
