#include "shell/ExchangeSequence.h"

#include "link/ModbusLink.h"
#include "platform/GuiThread.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Holds back, while the sequence runs, what would start another handler on the GUI thread.
class HoldBack : public QObject {
public:
    explicit HoldBack(QWidget* allowInput)
        : m_allow(allowInput), m_modalAtStart(QApplication::activeModalWidget()) {}

protected:
    // Installed until the GUI thread leaves its wait, also for the moment after the sequence handed the
    // lock back: nothing held back may run while this thread holds it again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A timer fires again after its interval: holding its event back only defers it.
        if (type == QEvent::Timer)
            return true;
        if (!IsUserInput(type))
            return false;
        // The window system's input reaches the widget's window first; the window hands it to the widget it
        // is meant for, and that delivery comes through here again.
        if (watched->isWindowType())
            return false;
        // A window that opened meanwhile (a poll's message box) must be answerable, or nothing ends.
        if (QApplication::activeModalWidget() != m_modalAtStart)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && m_allow && (w == m_allow || m_allow->isAncestorOf(w)))
            return false;
        return true;
    }

private:
    QPointer<QWidget> m_allow;
    QPointer<QWidget> m_modalAtStart;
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

    std::thread worker([&] {
        {
            std::unique_lock lk(mutex);
            handed.wait(lk, [&] { return lockHanded; });
        }
        try {
            sequence();
        } catch (...) {
            failure = std::current_exception();
        }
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
    if (failure)
        std::rethrow_exception(failure);
}
