#pragma once
// Custom tuning as its opener runs it: in the frame's slot, modally, on the mode and mechanism it was chosen
// with. The test's modal hook runs the dialog's loop.

#include "app/CMainFrame.h"
#include "vibration/CCustomTuningDlg.h"

inline void RunCustomTuningInTheFrame(CMainFrame& frame, int mode = 0) {
    CCustomTuningDlg dlg;
    dlg.m_nTuningMode = mode;
    dlg.m_nMechanism = 2;
    dlg.m_strTuningMode = "mode";
    dlg.m_strMechanism = "mechanism";
    FrameServices::ModalSlot<CCustomTuningDlg> inSlot(frame.m_pCustomTuningDlg, &dlg);
    dlg.DoModal();
}
