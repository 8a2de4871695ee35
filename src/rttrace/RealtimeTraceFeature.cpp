#include "rttrace/RealtimeTraceFeature.h"

#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "platform/AppPaths.h"
#include "rttrace/CRealtimeTraceDlg.h"

#include <QDir>
#include <mutex>

namespace {

constexpr int kCommandRealtimeTrace = 32888;

std::mutex g_folderMutex;
std::string g_strRealtimeDir;

} // namespace

void RegisterRealtimeTraceFeature(FrameServices& frame) {
    frame.SetCommandHandler(kCommandRealtimeTrace, [&frame] { OnRealtimeTrace(frame); });
    // The slot and the flag change only under the exchange lock, which the tick holds: a dialog seen here
    // stays alive for the whole call.
    // The row polls for the window: its exchanges are that window's drive's.
    frame.Scheduler().setRow(
        kRowRealtimeTrace, {[&frame] { return frame.m_pRealtimeTraceDlg != nullptr && g_bPollRealtimeTrace; },
                            [&frame] {
                                if (CRealtimeTraceDlg* dlg = frame.m_pRealtimeTraceDlg)
                                    dlg->PollRealtimeSamples();
                            },
                            [&frame] {
                                return frame.m_pRealtimeTraceDlg ? frame.m_pRealtimeTraceDlg->Drive() : nullptr;
                            }});
}

void OnRealtimeTrace(FrameServices& frame) {
    if (frame.m_pRealtimeTraceDlg)
        return;
    QWidget* parent = frame.FrameWindow();
    auto* dlg = new CRealtimeTraceDlg(parent, &frame.m_pRealtimeTraceDlg);
    FrameServices::SetSlot(frame.m_pRealtimeTraceDlg, dlg);
    dlg->EnsureInit();
    dlg->show();
    if (parent)
        dlg->move(parent->geometry().center() - dlg->rect().center());
}

void SetRealtimeRecordFolder(const std::string& folder) {
    std::lock_guard lock(g_folderMutex);
    g_strRealtimeDir = folder;
}

std::string RealtimeRecordFolder() {
    std::lock_guard lock(g_folderMutex);
    if (g_strRealtimeDir.empty())
        return {};
    const QString folder = QString::fromStdString(g_strRealtimeDir);
    return QDir::isAbsolutePath(folder)
               ? g_strRealtimeDir
               : QDir(QString::fromStdString(AppPaths::exeDir())).filePath(folder).toStdString();
}
