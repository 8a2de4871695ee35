// A long exchange sequence started on the GUI thread: it runs elsewhere with the caller's holds of the lock,
// the windows keep painting, and no other handler gets inside it.
#include "common/PumpEvents.h"
#include "link/ModbusLink.h"
#include "platform/DeviceWatcher.h"
#include "platform/GuiThread.h"
#include "shell/ExchangeSequence.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

class PaintCounter : public QWidget {
public:
    std::atomic<int> paints{0};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        ++paints;
    }
};

class ExchangeSequenceTest : public testing::Test {
protected:
    void SetUp() override { g_hCommMutex = &m_lock; }
    void TearDown() override { g_hCommMutex = nullptr; }

    // Waits on the worker until the condition holds (the GUI thread runs meanwhile); false after a second.
    // Returns as soon as cond holds; the limit leaves room for a machine whose two cores run four sanitizer
    // test programs at once (a paint once took longer than two seconds there).
    template <class Cond> static bool waitOnWorker(Cond cond) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    CommLock m_lock;
};

TEST_F(ExchangeSequenceTest, RunsElsewhereWithTheCallersHoldsAndNobodyGetsBetween) {
    CommLock::Guard outer(m_lock);
    CommLock::Guard inner(m_lock);
    // A poll thread trying for the lock all along.
    std::atomic<bool> stop{false};
    std::atomic<int> pollGotIn{0};
    std::thread poll([&] {
        while (!stop)
            if (m_lock.tryLock()) {
                ++pollGotIn;
                m_lock.unlock();
            }
    });
    std::thread::id ranOn;
    int holdsInside = 0;
    RunExchangeSequence([&] {
        ranOn = std::this_thread::get_id();
        holdsInside = m_lock.holdCount();
        std::this_thread::sleep_for(50ms);
    });
    stop = true;
    poll.join();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(holdsInside, 2);
    EXPECT_EQ(m_lock.holdCount(), 2);
    EXPECT_EQ(pollGotIn.load(), 0);
}

// A box the sequence posts (a refused stop kept for the drive, say) waits for the end of the caller's series
// and opens with no hold of the lock. Opened at once, inside the GUI thread's wait, it would still be open as
// the sequence ended and handed the lock back to the GUI thread: open with the lock held, the poll stopped.
// The sequence's own window updates still run at once.
TEST_F(ExchangeSequenceTest, ABoxTheSequencePostsOpensAfterTheSeriesWithNoHold) {
    std::atomic<bool> boxOpened{false};
    bool boxInsideSequence = true;
    bool boxWithTheLock = true;
    std::atomic<bool> updateRan{false};
    {
        CommLock::Guard handler(m_lock);
        RunExchangeSequence([&] {
            GuiThread::postAfterSequences([&] {
                boxInsideSequence = GuiThread::postsHeld();
                boxWithTheLock = m_lock.heldByCurrentThread();
                boxOpened = true;
            });
            // Posted after the box, run once the GUI thread has taken both from its queue.
            GuiThread::post([&] { updateRan = true; });
            EXPECT_TRUE(waitOnWorker([&] { return updateRan.load(); })) << "the window update did not run";
        });
        EXPECT_FALSE(boxOpened) << "the box opened inside the caller's series";
    }
    ASSERT_TRUE(PumpUntil([&] { return boxOpened.load(); })) << "the box never opened";
    EXPECT_FALSE(boxInsideSequence);
    EXPECT_FALSE(boxWithTheLock);
}

// Input comes as the window system sends it: to the window first, which hands it to the widget under the
// pointer. Only the allowed Cancel answers; a click elsewhere is dropped for good.
TEST_F(ExchangeSequenceTest, WindowsPaintButNoHandlerGetsIn) {
    PaintCounter window;
    window.resize(100, 60);
    auto* cancel = new QPushButton("Cancel", &window);
    auto* other = new QPushButton("Other", &window);
    cancel->setGeometry(0, 0, 100, 25);
    other->setGeometry(0, 30, 100, 25);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    other->setFocus(); // the Space key goes to Other
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    int cancelClicks = 0;
    int otherClicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelClicks; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    std::atomic<int> timerFired{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerFired; });
    timer.start(1);

    std::mutex orderMutex;
    std::vector<std::string> order;
    auto note = [&](const std::string& what) {
        std::lock_guard lk(orderMutex);
        order.push_back(what);
    };
    bool painted = false;
    int timerDuring = -1;
    CommLock::Guard hold(m_lock);
    QCoreApplication::processEvents();
    const int timerBefore = timerFired;
    RunExchangeSequence(
        [&] {
            // Clicks on both buttons through the window, and a repaint. (The sequence hands window work over
            // without waiting: it holds the lock.)
            GuiThread::post([&] {
                QTest::mouseClick(handle, Qt::LeftButton, {}, cancel->geometry().center());
                QTest::mouseClick(handle, Qt::LeftButton, {}, other->geometry().center());
                QTest::keyClick(handle, Qt::Key_Space);
                window.update();
            });
            const int paintsBefore = window.paints;
            painted = waitOnWorker([&] { return window.paints > paintsBefore; });
            // A handler of the GUI thread that takes the lock, posted from another thread (as a device
            // arrival is) while the sequence runs.
            std::thread([&] {
                GuiThread::post([&] {
                    CommLock::Guard g(m_lock);
                    note("handler");
                });
            }).join();
            std::this_thread::sleep_for(100ms);
            timerDuring = timerFired - timerBefore;
            note("sequence end");
        },
        cancel);
    // The caller's series goes on at once: nothing held back may run before its next step.
    note("next step");
    EXPECT_TRUE(painted);
    EXPECT_EQ(timerDuring, 0);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(m_lock.holdCount(), 1);
    {
        CommLock::UnlockAll release(m_lock);
        QTest::qWait(20);
    }
    // The held handler ran once the series was over, from the event loop; the dropped input never came.
    EXPECT_EQ(order, (std::vector<std::string>{"sequence end", "next step", "handler"}));
    EXPECT_EQ(otherClicks, 0);
    // Held-back timers fire again afterwards.
    EXPECT_GT(timerFired, timerBefore);
}

// A device arrives or goes while a sequence runs (the watcher hears it on another thread): the frame's
// handler, which takes the lock, runs only once the caller's series is over.
TEST_F(ExchangeSequenceTest, ADeviceEventDuringASequenceIsHandledAfterTheSeries) {
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::Fake);
    DeviceWatcher watcher;
    std::vector<std::string> order;
    QObject::connect(&watcher, &DeviceWatcher::deviceRemoved, [&] {
        CommLock::Guard g(m_lock);
        order.push_back("removal");
    });
    CommLock::Guard hold(m_lock);
    RunExchangeSequence([&] {
        std::thread([] { DeviceWatcher::fakeRemoval("/dev/ttyUSB0#USB#VID_0403&PID_6001"); }).join();
        std::this_thread::sleep_for(50ms);
        order.push_back("sequence end");
    });
    order.push_back("next step");
    {
        CommLock::UnlockAll release(m_lock);
        QTest::qWait(20);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"sequence end", "next step", "removal"}));
    DeviceWatcher::setDefaultSource(DeviceWatcher::Source::System);
}

// The close box while a modal window's sequence runs, as the window manager sends it (a close to the
// QWindow): the window stays open and modal and its close road does not run; the program's own close still
// works, and once the sequence has ended the close box closes the window through its road.
TEST_F(ExchangeSequenceTest, TheCloseBoxIsHeldBackAndTheWindowStays) {
    class Dialog : public QDialog {
    public:
        int closeEvents = 0;
        int rejects = 0;
        void reject() override {
            ++rejects;
            QDialog::reject();
        }

    protected:
        void closeEvent(QCloseEvent* event) override {
            ++closeEvents;
            QDialog::closeEvent(event);
        }
    };
    Dialog dlg;
    dlg.resize(120, 60);
    auto* cancel = new QPushButton("Cancel", &dlg);
    QWidget other; // a window the sequence's own window update closes
    other.show();
    bool accepted = true;
    bool visibleAfterClose = false;
    bool modalAfterClose = false;
    bool otherClosed = false;
    int closeEventsDuring = -1;
    bool closedAfterwards = false;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        RunExchangeSequence(
            [&] {
                GuiThread::post([&] {
                    QCloseEvent close;
                    QCoreApplication::sendEvent(dlg.windowHandle(), &close);
                    accepted = close.isAccepted();
                    visibleAfterClose = dlg.isVisible();
                    modalAfterClose = QApplication::activeModalWidget() == &dlg;
                    other.close();
                    otherClosed = !other.isVisible();
                });
                std::this_thread::sleep_for(100ms);
            },
            cancel);
        closeEventsDuring = dlg.closeEvents;
        QCloseEvent close;
        QCoreApplication::sendEvent(dlg.windowHandle(), &close);
        closedAfterwards = close.isAccepted();
    });
    const int result = dlg.exec();
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(modalAfterClose);
    EXPECT_TRUE(otherClosed);
    EXPECT_EQ(closeEventsDuring, 0);
    // Afterwards: its close road, reject included.
    EXPECT_TRUE(closedAfterwards);
    EXPECT_EQ(dlg.closeEvents, 1);
    EXPECT_EQ(dlg.rejects, 1);
    EXPECT_EQ(result, int(QDialog::Rejected));
}

// Text an input method commits (Chinese typed through it) reaches the focused entry as the platform's input
// context sends it, to the focus object, not as keys: held back like keys while a sequence runs, taken
// afterwards.
TEST_F(ExchangeSequenceTest, InputMethodTextIsHeldBackLikeKeys) {
    QWidget window;
    window.resize(120, 40);
    auto* entry = new QLineEdit(&window);
    entry->setGeometry(0, 0, 120, 25);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    entry->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::focusObject(), entry);
    auto commit = [](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    CommLock::Guard hold(m_lock);
    RunExchangeSequence([&] {
        GuiThread::post([&] { commit(QString::fromUtf8("速度")); });
        std::this_thread::sleep_for(50ms);
    });
    EXPECT_EQ(entry->text(), "");
    commit(QString::fromUtf8("转矩"));
    EXPECT_EQ(entry->text(), QString::fromUtf8("转矩"));
}

} // namespace
