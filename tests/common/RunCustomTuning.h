#pragma once
// Custom tuning as its opener runs it: in the frame's slot, modally, on the mode and mechanism it was chosen
// with (`prepare` sets anything else its opener gives it). The test's modal hook runs the dialog's loop.

#include "shell/FrameServices.h"
#include "vibration/CCustomTuningDlg.h"

#include <functional>

template <class Frame>
void RunCustomTuningInTheFrame(Frame& frame, int mode = 0,
                               const std::function<void(CCustomTuningDlg&)>& prepare = {}) {
    CCustomTuningDlg dlg;
    dlg.m_nTuningMode = mode;
    dlg.m_nMechanism = 2;
    dlg.m_strTuningMode = "mode";
    dlg.m_strMechanism = "mechanism";
    if (prepare)
        prepare(dlg);
    FrameServices::ModalSlot<CCustomTuningDlg> inSlot(frame.m_pCustomTuningDlg, &dlg);
    dlg.DoModal();
}
