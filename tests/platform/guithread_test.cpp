#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Runs the GUI thread's events until done holds (or five seconds have passed).
bool pumpUntil(const std::atomic<bool>& done) {
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done;
}
} // namespace

TEST(GuiThread, CallRunsOnTheGuiThreadAndWaitsForIt) {
    std::vector<int> values{1, 2, 3}; // the caller's data, read and changed by the call
    std::atomic<bool> returned{false};
    bool ranOnGui = false;
    bool finishedBeforeReturn = false;
    std::thread worker([&] {
        bool finished = false;
        values.push_back(4);
        GuiThread::call([&] {
            ranOnGui = GuiThread::isGuiThread();
            values.push_back(static_cast<int>(values.size()) + 1);
            finished = true;
        });
        finishedBeforeReturn = finished;
        values.push_back(6);
        returned = true;
    });
    ASSERT_TRUE(pumpUntil(returned));
    worker.join();
    EXPECT_TRUE(ranOnGui);
    EXPECT_TRUE(finishedBeforeReturn);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GuiThread, CallOnTheGuiThreadRunsAtOnce) {
    int n = 0;
    GuiThread::call([&] { ++n; });
    EXPECT_EQ(n, 1);
}

TEST(GuiThread, CallWhoseEventIsDroppedStillReturns) {
    // Events of an object deleted before they are delivered are dropped; so are calls queued to the
    // application when it goes away. The caller must not wait for ever on a call that will never run.
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "Qt frees the dropped call through its own queue, which ThreadSanitizer cannot follow";
#endif
    std::atomic<bool> returned{false};
    std::atomic<bool> ran{false};
    QObject* receiver = QCoreApplication::instance();
    std::thread worker([&] {
        GuiThread::call([&] { ran = true; });
        returned = true;
    });
    // Remove the queued call without running it.
    QElapsedTimer t;
    t.start();
    while (!returned && t.elapsed() < 5000) {
        QCoreApplication::removePostedEvents(receiver, QEvent::MetaCall);
        QThread::msleep(1);
    }
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

// A hand-over not yet delivered after a while is queued again (a delivery was seen never to arrive under a
// modal loop nested in a posted event's handler): however many copies wait, the function runs once, and the
// copies that come after it do nothing.
TEST(GuiThread, ACallQueuedAgainWhileItWaitsRunsOnce) {
    std::atomic<bool> returned{false};
    std::atomic<int> runs{0};
    std::thread worker([&] {
        GuiThread::call([&] { ++runs; });
        returned = true;
    });
    // The GUI thread takes no events for a second: the caller has queued its hand-over again meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(pumpUntil(returned));
    worker.join();
    // Every copy still queued is delivered.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(runs.load(), 1);
}

TEST(GuiThread, InsideCallOnlyWhileAHandedOverFunctionRuns) {
    EXPECT_FALSE(GuiThread::insideCall());
    std::atomic<bool> returned{false};
    bool inside = false;
    bool insideOnWorker = true;
    std::thread worker([&] {
        GuiThread::call([&] { inside = GuiThread::insideCall(); });
        insideOnWorker = GuiThread::insideCall();
        returned = true;
    });
    ASSERT_TRUE(pumpUntil(returned));
    worker.join();
    EXPECT_TRUE(inside);
    EXPECT_FALSE(insideOnWorker);
    EXPECT_FALSE(GuiThread::insideCall());
}

namespace {

// A thread that posts on request, so posts can come from the thread of a "sequence" or from any other one.
class Poster {
public:
    Poster()
        : m_thread([this] {
              std::unique_lock lk(m_mutex);
              for (;;) {
                  m_wake.wait(lk, [this] { return m_quit || m_job; });
                  if (m_job) {
                      m_job();
                      m_job = {};
                      m_wake.notify_all();
                  } else {
                      return;
                  }
              }
          }) {}
    ~Poster() {
        {
            std::lock_guard lk(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void post(std::function<void()> fn) {
        std::unique_lock lk(m_mutex);
        m_job = [fn = std::move(fn)] { GuiThread::post(fn); };
        m_wake.notify_all();
        m_wake.wait(lk, [this] { return !m_job; });
    }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_quit = false;
    std::thread m_thread;
};

// One step of a case: a sequence begins or ends, or a post is made (its label is what it records).
struct PostStep {
    enum Kind {
        Begin,     // a sequence starts on the GUI thread (nested in one that runs, if any)
        End,       // the innermost sequence ends
        Delivered, // another thread posts, and the GUI thread's events run
        Queued,    // another thread posts, but the GUI thread has not run its events yet
        Own,       // the innermost sequence's thread posts, and the GUI thread's events run
    } kind;
    char label = 0;
};

struct PostOrderCase {
    const char* name;
    std::vector<PostStep> steps;
    std::string order; // the labels in the order their posts ran
};

void PrintTo(const PostOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldPostOrder : public testing::TestWithParam<PostOrderCase> {};

// Posts held during a sequence run in the order they were posted, before any post made after them, however
// the end of the sequence and the deliveries interleave.
TEST_P(HeldPostOrder, HeldPostsRunInTheirOrderBeforeLaterOnes) {
    const PostOrderCase& c = GetParam();
    Poster other;
    std::vector<std::unique_ptr<Poster>> sequences;
    std::vector<std::unique_ptr<GuiThread::HoldPosts>> holds;
    std::string ran;
    auto record = [&ran](char label) { return [&ran, label] { ran += label; }; };
    QCoreApplication::processEvents();
    for (const PostStep& step : c.steps) {
        switch (step.kind) {
        case PostStep::Begin:
            sequences.push_back(std::make_unique<Poster>());
            holds.push_back(std::make_unique<GuiThread::HoldPosts>(sequences.back()->id()));
            break;
        case PostStep::End:
            holds.pop_back();
            break;
        case PostStep::Delivered:
        case PostStep::Queued:
            other.post(record(step.label));
            if (step.kind == PostStep::Delivered)
                QCoreApplication::processEvents();
            break;
        case PostStep::Own:
            sequences.back()->post(record(step.label));
            QCoreApplication::processEvents();
            break;
        }
    }
    QElapsedTimer t;
    t.start();
    while (ran.size() < c.order.size() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ran, c.order);
    EXPECT_FALSE(GuiThread::postsHeld());
}

using S = PostStep;
INSTANTIATE_TEST_SUITE_P(
    GuiThread, HeldPostOrder,
    testing::Values(
        // A removal held during the sequence, an arrival queued in its last moments: removal first.
        PostOrderCase{"QueuedAtTheEndRunsAfterTheHeld",
                      {{S::Begin}, {S::Delivered, 'a'}, {S::Queued, 'b'}, {S::End}, {S::Delivered, 'c'}},
                      "abc"},
        PostOrderCase{"SeveralHeldKeepTheirOrder",
                      {{S::Begin},
                       {S::Delivered, 'a'},
                       {S::Delivered, 'b'},
                       {S::Queued, 'c'},
                       {S::Queued, 'd'},
                       {S::End},
                       {S::Queued, 'e'}},
                      "abcde"},
        // The sequence's own posts (its window updates) run at once.
        PostOrderCase{"TheSequencesOwnPostRunsAtOnce",
                      {{S::Begin}, {S::Delivered, 'a'}, {S::Own, 'b'}, {S::End}, {S::Delivered, 'c'}},
                      "bac"},
        // The end of an inner sequence releases nothing while the outer one runs.
        PostOrderCase{"NestedSequencesReleaseAtTheOuterEnd",
                      {{S::Begin},
                       {S::Delivered, 'a'},
                       {S::Begin},
                       {S::Delivered, 'b'},
                       {S::End},
                       {S::Delivered, 'c'},
                       {S::Queued, 'd'},
                       {S::End},
                       {S::Queued, 'e'}},
                      "abcde"},
        PostOrderCase{
            "NothingHeldNothingChanges", {{S::Begin}, {S::Queued, 'a'}, {S::End}, {S::Delivered, 'b'}}, "ab"},
        PostOrderCase{"PostsAfterAnEndedSequenceRunInTheirOrder",
                      {{S::Begin},
                       {S::Delivered, 'a'},
                       {S::End},
                       {S::Delivered, 'b'},
                       {S::Begin},
                       {S::Delivered, 'c'},
                       {S::Queued, 'd'},
                       {S::End},
                       {S::Delivered, 'e'}},
                      "abcde"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
