#pragma once
// Wizard page 5, phase detection: the drive's asynchronous drag finds the phase sequence and the feedback
// direction. Start only marks the page as running; the wizard's poll runs the detection on the poll thread,
// and shows its progress here.
//
// Threads: m_bRunning, m_bDone and m_nDirection are read by both threads. Start and Cancel change the run's
// record under the exchange lock, which the poll holds whenever it uses the record.

#include "motor/MotorDetection.h"
#include "motor/MotorWizardPage.h"

#include <atomic>
#include <functional>

class QComboBox;

class CMotorInstallSub5Dlg : public MotorWizardPage {
    Q_OBJECT
public:
    static constexpr int IDD = 433;
    enum ControlId {
        IDC_AMPLITUDE_LABEL = 2352,
        IDC_CYCLE_LABEL = 2353,
        IDC_AMPLITUDE = 2354,
        IDC_CYCLE = 2355,
        IDC_MANUAL_GROUP = 2356,
        IDC_UVW_LABEL = 2357,
        IDC_UVW = 2358,
        IDC_START = 2359,
        IDC_STATUS_LABEL = 2360,
        IDC_STATUS = 2361,
        IDC_ABZ = 2362,
        IDC_ABZ_LABEL = 2363,
        IDC_DIRECTION_LABEL = 2375,
        IDC_DIRECTION = 2376,
        IDC_CAUTION_TITLE = 2420,
        IDC_CAUTION = 2421,
    };

    explicit CMotorInstallSub5Dlg(QWidget* parent = nullptr);

    void OnStartStop();
    QComboBox* UvwBox() const { return m_cbUvw; }
    QComboBox* AbzBox() const { return m_cbAbz; }

    std::atomic<int> m_bRunning{0};
    DragRecord m_run; // m_nState, the option words, angle, status, flags and the alarm code
    int m_nEncoderType = 0;
    std::atomic<int> m_nDirection{0};
    std::atomic<int> m_bDone{0};
    // Called right after a run took the drive's function: the wizard hears through it when the owner ends it.
    std::function<void()> m_onRunHeld;
    // Start is under way (MotorDetection::StartUnderWay): the run is not yet the poll's, its hold is.
    std::atomic<int> m_bStarting{0};

private:
    QComboBox* m_cbUvw;
    QComboBox* m_cbAbz;
};
