#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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
