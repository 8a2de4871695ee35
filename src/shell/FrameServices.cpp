#include "shell/FrameServices.h"

#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {
std::atomic<FrameServices*> g_mainFrame{nullptr};
// Set on the thread that runs a tick, for the length of the tick.
thread_local bool t_bInTick = false;
} // namespace

FrameServices* GetMainFrame() {
    return g_mainFrame.load();
}

void SetMainFrame(FrameServices* frame) {
    g_mainFrame.store(frame);
    // The frame acts for no drive: its own exchanges are the program's, named where it makes them.
    if (QWidget* window = frame ? frame->FrameWindow() : nullptr)
        DriveWindow::ProgramWindow(window);
}

FrameServices::TickScope::TickScope() {
    t_bInTick = true;
}

FrameServices::TickScope::~TickScope() {
    t_bInTick = false;
}

bool FrameServices::CommandRefusedWithNoLink() {
    if (g_bConnected)
        return false;
    ShowMessage(Tr("程序未连接驱动器，命令未执行。请用在线连接连接驱动器后再选择此命令。",
                   "The program is not connected to a drive: the command was not started. Connect with Online "
                   "Connect, then choose it again."),
                MsgIcon::Warning);
    return true;
}

void FrameServices::WaitForTickEnd() {
    FrameServices* frame = GetMainFrame();
    if (t_bInTick || !frame)
        return;
    std::optional<CommLock::UnlockAll> released;
    if (g_hCommMutex)
        released.emplace(*g_hCommMutex);
    const bool gui = GuiThread::isGuiThread();
    while (!frame->Scheduler().isIdle()) {
        // Inside a window call or box of a poll, that poll waits for us to return: the tick cannot end first.
        if (gui && GuiThread::insideCall())
            return;
        if (gui)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
