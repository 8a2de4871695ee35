#include "app/shell/FrameServices.h"

#include <atomic>

namespace {
std::atomic<FrameServices*> g_mainFrame{nullptr};
}

FrameServices* GetMainFrame() { return g_mainFrame.load(); }

void SetMainFrame(FrameServices* frame) { g_mainFrame.store(frame); }
