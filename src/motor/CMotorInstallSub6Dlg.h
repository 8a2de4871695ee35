#pragma once
// Wizard page 6, pole detection: the drive finds the magnetic pole angle by inching (Fn080, function 0x1080)
// or by the asynchronous drag (Fn300, 0x1300). Start marks the page as running (after probing the inching
// function); the wizard's poll runs the detection and shows its progress here.
//
// Threads as on page 5: m_bRunning, m_bDone and m_nResultAngle are read by both threads; Start and Cancel
// change the run's record under the exchange lock.

#include "motor/MotorDetection.h"
#include "motor/MotorWizardPage.h"

#include <atomic>
#include <functional>

class QComboBox;

class CMotorInstallSub6Dlg : public MotorWizardPage {
    Q_OBJECT
public:
    static constexpr int IDD = 436;
    enum ControlId {
        IDC_STATUS_LABEL = 2377,
        IDC_STATUS = 2378,
        IDC_ANGLE_LABEL = 2379,
        IDC_ANGLE = 2380,
        IDC_METHOD = 2382,
        IDC_RANGE_CHOICE = 2383,
        IDC_GAIN = 2384,
        IDC_GAIN_LABEL = 2385,
        IDC_START = 2386,
        IDC_SPEED = 2387,
        IDC_SPEED_LABEL = 2388,
        IDC_RANGE_LABEL = 2389,
        IDC_ERROR_LABEL = 2390,
        IDC_ERROR_RANGE = 2391,
        IDC_RANGE = 2392,
        IDC_METHOD_LABEL = 2396,
        IDC_CAUTION_TITLE = 2422,
        IDC_NOTE1 = 2423,
        IDC_NOTE2 = 2424,
        IDC_NOTE3 = 2425,
        IDC_NOTE4 = 2426,
    };

    explicit CMotorInstallSub6Dlg(QWidget* parent = nullptr);

    // Selects a method without switching the labels.
    void SetMethod(int index);
    int GetMethod() const;
    // The engineer's method choice: labels, the range choice and the method's values from the drive.
    void OnMethodChanged();
    void OnStartStop();

    // Labels and visibility of a method; statusLabel is 2377's English text, which differs between the
    // wizard's preparation and the method switch.
    void ShowInchingControls(const char* statusLabel);
    void ShowDragControls(const char* amplitudeCn, const char* cycleCn);
    // The method's values from the drive into the edits (exchange lock held by the caller; tag 0x20AB); true
    // when every read succeeded.
    bool ReadInchingValues();
    bool ReadDragValues();

    QComboBox* MethodBox() const { return m_cbMethod; }
    QComboBox* RangeBox() const { return m_cbRange; }

    int m_nMethod = 0; // 0 Fn080 inching, 1 Fn300 drag
    int m_bLinear = 0;
    int m_nInchAngle = 0;
    std::atomic<int> m_bRunning{0};
    DragRecord m_run; // m_nState and the alarm code for both methods; the drag's words
    std::atomic<int> m_bDone{0};
    std::atomic<int> m_nResultAngle{0};
    // Called right after a run took the drive's function: the wizard hears through it when the owner ends it.
    std::function<void()> m_onRunHeld;
    // Start is under way (MotorDetection::StartUnderWay): the run is not yet the poll's, its hold is.
    std::atomic<int> m_bStarting{0};

private:
    QComboBox* m_cbMethod;
    QComboBox* m_cbRange;
};

// The two registers of the drag amplitude and cycle: 0xE55 on firmware above 0x252 (high word of the
// version), else PnF16 and PnF17. Exchange lock held by the caller; a failure is reported (tag 0x20AB).
bool ReadDragAmplitude(uint16_t words[2]);
