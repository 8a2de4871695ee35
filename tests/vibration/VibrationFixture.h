#pragma once
// The tuning fixture with both features registered on the frame and a custom tuning dialog that can be run
// the way the mode selection runs it (in the frame's slot around its modal loop).

#include "common/RunCustomTuning.h"
#include "shell/FrameServices.h"
#include "tuning/TuningFeature.h"
#include "tuning/TuningFixture.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/VibrationFeature.h"

class VibrationFixture : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        Connect();
        RegisterTuningFeature(m_frame);
        RegisterVibrationFeature(m_frame);
    }

    // Custom tuning in a tuning mode with `inside` in place of its modal loop; the log starts empty inside.
    void RunCustomTuning(int mode, const std::function<void(CCustomTuningDlg&)>& inside, int pn408 = 0) {
        ScriptAs<CCustomTuningDlg>([this, inside](CCustomTuningDlg& d) {
            EXPECT_EQ(m_frame.m_pCustomTuningDlg, &d);
            m_sim.clearLog();
            inside(d);
            return d.result();
        });
        RunCustomTuningInTheFrame(
            m_frame, mode, [pn408](CCustomTuningDlg& dlg) { dlg.m_nSavedGains.SetValue(0x408, pn408); });
    }

    // Polls as the scheduler would until `done`, at most `limit` times.
    template <class F> bool PollUntil(F&& poll, const std::function<bool()>& done, int limit = 50) {
        for (int i = 0; i < limit && !done(); ++i) {
            PollOnce(poll);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
};
