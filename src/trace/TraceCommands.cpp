#include "trace/TraceCommands.h"

#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "trace/CTraceDlg.h"

#include <QWidget>

namespace {
constexpr int kCommandTrace = 32886;
} // namespace

void OnTrace(FrameServices& frame) {
    if (CTraceDlg* open = frame.m_pTraceDlg) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    QWidget* window = frame.FrameWindow();
    auto* dlg = new CTraceDlg(&frame, window);
    {
        CommLock::Guard guard(*g_hCommMutex);
        frame.m_pTraceDlg = dlg;
        dlg->m_settings = TraceSettings::fromArray(frame.m_traceSettings);
    }
    dlg->EnsureInit();
    dlg->show();
    if (window)
        dlg->move(window->geometry().center() - dlg->rect().center());
}

void RegisterTraceFeature(FrameServices& frame) {
    frame.SetCommandHandler(kCommandTrace, [&frame] { OnTrace(frame); });
    // The row polls for the window: its exchanges are that window's drive's.
    frame.Scheduler().setRow(kRowTrace,
                             PollRow{[&frame] { return frame.m_pTraceDlg != nullptr && g_bPollTrace != 0; },
                                     [&frame] { frame.m_pTraceDlg->PollTrace(); },
                                     [&frame] { return frame.m_pTraceDlg ? frame.m_pTraceDlg->Drive() : nullptr; }});
}
