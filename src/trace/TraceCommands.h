#pragma once
// How the trace reaches the main frame. The frame calls, once while it is built:
//   RegisterTraceFeature(*this);
// which attaches command 32886 (Trace) and the scheduler row kRowTrace (CTraceDlg::PollTrace every 5 ticks
// while the frame's m_pTraceDlg is set and g_bPollTrace is set).

class FrameServices;

void RegisterTraceFeature(FrameServices& frame);

// Trace (32886): when the frame's slot is empty, a new trace dialog with the frame's settings, entered in the
// slot, shown and centred on the frame; otherwise the open dialog is shown again.
void OnTrace(FrameServices& frame);
