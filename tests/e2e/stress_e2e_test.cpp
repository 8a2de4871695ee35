// Thirty seconds of everything at once against the simulated drive: the poll thread with the panel, the
// views and a polled dialog that hands window updates to the GUI; the GUI thread exchanging for a window,
// opening and closing that dialog and the panel; message boxes from both threads that keep the GUI in a
// nested loop like a real box; faults that make the drive answer late or with an unknown exception.
// The bus must never see two requests at once or a broken frame, and nothing may hang.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "platform/GuiThread.h"
#include "shell/DriveWindow.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Records every box and keeps the GUI thread in a nested loop for a moment, as an open box does.
class NestedLoopSink : public RecordingMessageSink {
public:
    int show(const Message& message) override {
        (GuiThread::isGuiThread() ? m_fromGui : m_fromPoll)++;
        GuiThread::call([] {
            QEventLoop loop;
            QTimer::singleShot(15, &loop, &QEventLoop::quit);
            loop.exec();
        });
        return RecordingMessageSink::show(message);
    }
    std::atomic<int> m_fromGui{0};
    std::atomic<int> m_fromPoll{0};
};

class Stress : public ProgramOnSim {
protected:
    void SetUp() override {
        m_lastScanAddress = 1;
        ProgramOnSim::SetUp();
        MessageSink::install(&m_boxes);
    }
    NestedLoopSink m_boxes;
};

// Ticks every row of a view, so the view reads each of its addresses every 500 ms.
void TickAllRows(QWidget* view) {
    for (QTreeWidget* list : view->findChildren<QTreeWidget*>())
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) != Qt::Checked)
                TickThroughWindow(list, list->topLevelItem(i));
}

} // namespace

TEST_F(Stress, PollThreadAndGuiThreadShareTheBusWithoutOverlapForThirtySeconds) {
    ASSERT_NO_FATAL_FAILURE(start());
    {
        // This test is about sharing the bus, not about timeouts: a generous response timeout keeps a
        // heavily loaded test machine from turning the simulator's late replies into a lost link.
        CommLock::Guard guard(*g_hCommMutex);
        modbus_set_response_timeout(GetModbusContext(), 2, 0);
    }
    for (QWidget* view : {m_frame->Pane(0, 0), m_frame->Pane(0, 1), m_frame->Pane(1, 0), m_frame->Pane(1, 1)})
        TickAllRows(view);

    // A polled modal dialog: opened and closed by the GUI thread, polled every 5 ticks; its poll reads and
    // hands an update to the GUI with the lock released. Nothing may touch it once its slot is cleared.
    QDialog* slot = nullptr;
    std::set<QDialog*> liveDialogs; // GUI thread only
    std::atomic<int> pollReads{0};
    std::atomic<int> pollUpdates{0};
    int touchedAfterDestruction = 0;
    {
        CommLock::Guard registering(*g_hCommMutex); // the timer runs: rows change under the lock
        m_frame->Scheduler().setRow(kRowTrace, {[&] { return slot != nullptr; },
                                                [&] {
                                                    QDialog* dlg = slot;
                                                    uint16_t regs[2] = {};
                                                    const int rc = ReadRegisters(0xE000, 2, regs);
                                                    ++pollReads;
                                                    if (rc != 0) {
                                                        ReportLinkError(rc, "0x7001");
                                                        return;
                                                    }
                                                    ++pollUpdates;
                                                    CommLock::UnlockAll released(*g_hCommMutex);
                                                    GuiThread::call([&, dlg] {
                                                        if (liveDialogs.count(dlg))
                                                            dlg->setWindowTitle(QString::number(regs[0]));
                                                        else
                                                            ++touchedAfterDestruction;
                                                    });
                                                },
                                                // It polls for the dialog, bound to its drive as it was shown.
                                                [&] { return slot ? DriveWindow::Of(slot) : nullptr; }});
    }

    // The GUI thread's own exchanges are a window's handlers': a window's timer, acting for its drive.
    int guiExchanges = 0;
    QDialog window;
    window.show();
    QTimer exchange(&window);
    QObject::connect(&exchange, &QTimer::timeout, [&] {
        CommLock::Guard guard(*g_hCommMutex);
        uint16_t regs[4] = {};
        int rc = ReadRegisters(0xE001, 4, regs);
        if (rc == 0)
            rc = WriteRegister(0x3000, static_cast<uint16_t>(0x4100 + guiExchanges % 26)); // the axis name
        ++guiExchanges;
        ReportLinkError(rc, "0x7002");
    });
    exchange.start(10);

    int dialogsRun = 0;
    QTimer modal;
    modal.setSingleShot(true);
    QObject::connect(&modal, &QTimer::timeout, [&] {
        {
            QDialog dlg;
            liveDialogs.insert(&dlg);
            dlg.show();
            {
                FrameServices::ModalSlot<QDialog> inSlot(slot, &dlg);
                QEventLoop loop;
                QTimer::singleShot(120, &loop, &QEventLoop::quit);
                loop.exec();
                dlg.hide();
            }
            liveDialogs.erase(&dlg);
        }
        ++dialogsRun;
        modal.start(30);
    });
    modal.start(30);

    int panelToggles = 0;
    QTimer panel;
    QObject::connect(&panel, &QTimer::timeout, [&] {
        if (m_frame->m_pMonitorDlg->m_bShown)
            windowOf(m_frame->m_pMonitorDlg)->close();
        else
            EXPECT_TRUE(runToolbarCommand(ID_SYSTEM_MONITOR));
        ++panelToggles;
    });
    panel.start(700);

    QTimer unknownException;
    QObject::connect(&unknownException, &QTimer::timeout,
                     [&] { m_sim->queueFaults(1, {SimFault::exception(12)}); });
    unknownException.start(100);
    QTimer lateReply;
    QObject::connect(&lateReply, &QTimer::timeout, [&] { m_sim->queueFaults(1, {SimFault::late(80ms)}); });
    lateReply.start(370);

    idle(30s);
    // Everybody has a share of the bus: a loaded machine slows every thread alike and takes longer to give
    // each its count below, a starved thread never reaches it.
    waitFor([&] {
        return guiExchanges > 100 && pollReads.load() > 30 && pollUpdates.load() > 20 && dialogsRun > 20 &&
               panelToggles > 10;
    }, 120s);
    exchange.stop();
    modal.stop();
    panel.stop();
    unknownException.stop();
    lateReply.stop();
    // The row reads this body's locals: it goes before they do, and a tick inside it (perhaps waiting for
    // this thread with the lock released) is let finish.
    long long clearedAt = 0;
    {
        CommLock::Guard clearing(*g_hCommMutex);
        m_frame->Scheduler().clearRow(kRowTrace);
        clearedAt = g_nPollTick.load();
    }
    ASSERT_TRUE(waitFor([&] { return m_frame->Scheduler().isIdle() || g_nPollTick.load() != clearedAt; }));

    const SimCounters counters = m_sim->counters();
    EXPECT_EQ(counters.overlapping, 0);
    EXPECT_EQ(counters.framingErrors, 0);
    EXPECT_EQ(counters.crcErrors, 0);
    EXPECT_EQ(touchedAfterDestruction, 0);
    EXPECT_EQ(g_bConnected.load(), 1);
    // Everybody had their share of the bus, and boxes came from both threads. The window's exchanges are
    // due every 10 ms; a sanitizer run sharing its cores with three times as many programs managed 100 to 200
    // in the first 30 seconds, a starved GUI thread none.
    EXPECT_GT(guiExchanges, 100);
    EXPECT_GT(pollReads.load(), 30);
    EXPECT_GT(pollUpdates.load(), 20) << "the dialog's poll reached no drive";
    EXPECT_GT(dialogsRun, 20);
    EXPECT_GT(panelToggles, 10);
    EXPECT_GT(m_boxes.m_fromGui.load(), 0);
    EXPECT_GT(m_boxes.m_fromPoll.load(), 0);
    for (const std::string& text : m_boxes.texts())
        EXPECT_EQ(text.rfind("The operation is not supported(0x", 0), 0u) << text;
}
