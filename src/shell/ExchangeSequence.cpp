#include "shell/ExchangeSequence.h"

#include "link/ModbusLink.h"
#include "platform/GuiThread.h"
#include "shell/DriveWindow.h"
#include "shell/HeldInput.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Holds back, while the sequence runs, what would start another handler on the GUI thread.
class HoldBack : public QObject {
public:
    explicit HoldBack(QWidget* allowInput) : m_input(allowInput) {}

protected:
    // Installed until the GUI thread leaves its wait, also for the moment after the sequence handed the
    // lock back: nothing held back may run while this thread holds it again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A timer fires again after its interval: holding its event back only defers it.
        if (event->type() == QEvent::Timer)
            return true;
        return m_input.holdsBack(watched, event);
    }

private:
    HeldInput m_input;
};

} // namespace

void RunExchangeSequence(const std::function<void()>& sequence, QWidget* allowInput) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !GuiThread::isGuiThread()) {
        sequence();
        return;
    }
    CommLock* lock = g_hCommMutex;
    const std::thread::id gui = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable handed;
    bool lockHanded = false;
    bool heldByGui = false;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    ExchangeFailure last;
    // The sequence acts for whatever the caller acts for: its window's drive, its hold's pen.
    const DriveWindow::Acting acting = DriveWindow::ThisThreadActing();

    std::thread worker([&] {
        {
            std::unique_lock lk(mutex);
            handed.wait(lk, [&] { return lockHanded; });
        }
        DriveWindow::SetThisThreadActing(acting);
        try {
            sequence();
        } catch (...) {
            failure = std::current_exception();
        }
        last = LastExchangeFailure();
        if (heldByGui)
            lock->passTo(gui);
        done = true;
    });
    {
        std::lock_guard lk(mutex);
        heldByGui = lock && lock->passTo(worker.get_id());
        lockHanded = true;
    }
    handed.notify_one();

    GuiThread::HoldPosts heldPosts(worker.get_id());
    HoldBack holdBack(allowInput);
    qApp->installEventFilter(&holdBack);
    while (!done.load()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    qApp->removeEventFilter(&holdBack);
    worker.join();
    // The caller reports what the sequence met as its own exchange's failure (a refusal is no lost link).
    SetLastExchangeFailure(last);
    if (failure)
        std::rethrow_exception(failure);
}
