#pragma once
// Stands in for the main frame in the trace tests: a window to parent the dialog, the command table, a
// scheduler that a test ticks by hand (or from a real poll timer), and the trace dialog's slot and settings.

#include "shell/FrameServices.h"
#include "shell/Globals.h"

#include <QWidget>
#include <functional>
#include <map>

class FakeFrame : public FrameServices {
public:
    FakeFrame() : m_scheduler({[] { return g_bOnlineMode != 0; }, [] { return g_bConnected != 0; }}) {}

    QWidget* FrameWindow() override { return &m_window; }
    void SetCommandHandler(int id, std::function<void()> handler) override {
        m_commands[id] = std::move(handler);
    }
    void StartPollTimer() override {}
    void StopPollTimer() override {}
    void OnLinkLost() override { g_bConnected = 0; }
    PollScheduler& Scheduler() override { return m_scheduler; }

    void Run(int id) { m_commands.at(id)(); }
    // One tick as the poll timer runs it: the exchange lock held around the scheduler.
    void Tick() { m_scheduler.TickUnderLock(*g_hCommMutex); }

    QWidget m_window;
    std::map<int, std::function<void()>> m_commands;
    PollScheduler m_scheduler;
};
