#pragma once
// Page 3 of the identification wizard, "Operation Measurement" (dialog 335): the servo on inside the drive's
// identification function, then six runs, forward and reverse alternately. After each run the page's poll
// (every 2 ticks, through the wizard) fetches the drive's capture of torque and speed and estimates the
// moment of inertia ratio; after the sixth it shows the average and enables the wizard's Next.

#include "tuning/TuningDialog.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CTuningConditionSettingDlg;

class CTuningConditionSub3Dlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 335 };
    enum {
        IDC_SERVO = 1786,
        IDC_FORWARD = 1789,
        IDC_REVERSE = 1790,
        IDC_PICTURE = 1791,
        IDC_STEP_TEXT = 1792,
        IDC_PROGRESS = 1793,
        IDC_PRIOR_RATIO = 1795,
        IDC_IDENTIFIED_RATIO = 1796,
        IDC_ARROW = 1806,
        IDC_FORWARD_LAMP = 1807,
        IDC_REVERSE_LAMP = 1808,
    };
    // The longest a run may take before its capture counts as lost (a few hundred milliseconds is usual).
    static constexpr std::chrono::milliseconds kDefaultRunTimeLimit{15000};
    static void SetRunTimeLimit(std::chrono::milliseconds limit);

    CTuningConditionSub3Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent);

    QFont m_fontXml;
    // Threads: the poll reads and ends a run on the poll thread while the buttons, the posted updates and the
    // owner's end notice use these on the GUI thread: the three flags are atomic. The run count, the lists
    // and the identified ratio are changed and read only under the exchange lock.
    std::atomic<int> m_bServoOn{0};
    std::atomic<int> m_bForwardRun{0};
    std::atomic<int> m_bReverseRun{0};
    int m_nAccelTime = 0;
    int m_nConstTime = 0;
    int m_nRunCount = 0;
    double m_dTorqueFactor = 0;
    double m_dMotorInertia = 0;
    int m_nSavedPn100 = 0;
    int m_nSavedPn101 = 0;
    int m_nSavedPn102 = 0;
    int m_nSavedPn103 = 0;
    int m_nSavedPn109 = 0;
    int m_nStartLevel = 0;
    int m_nSavedPn520 = 0;
    int m_nScaleB = 0;
    int m_nMotorKind = 0;
    std::vector<int32_t> m_vecTorque;
    std::vector<int32_t> m_vecSpeed;
    std::vector<double> m_vecRatios;
    int m_nIdentifiedRatio = 0;
    CTuningConditionSettingDlg* m_pWizard = nullptr;

    void SetForwardLamp(int on);
    void SetReverseLamp(int on);
    void OnServoOnOff();
    void OnForwardRun();
    void OnReverseRun();
    // Poll thread, lock held on entry and on return.
    void PollIdentification();
    // The owner ended the wizard's hold (a lost link, another drive): its leave is kept for the drive, which
    // is out of the function; the page shows the servo off and starts nothing again.
    void EndAfterHoldEnded();
    // Ends the run's polling and forgets its state and measurements; the caller holds the exchange lock.
    void ForgetRun();

protected:
    bool OnInitDialog() override;
    void OnPaint(QPainter& painter) override;

private:
    void Run(bool forward);
    void EndRun(bool forward);
    void ShowServoOff();
    std::chrono::steady_clock::time_point m_runStart{};
};

// The pop-up of a capture status that keeps the drive from running (dialog 422).
class CTuningConditionSub3WarningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 422 };
    enum { IDC_MESSAGE = 2308, IDC_OK = 1 };

    explicit CTuningConditionSub3WarningDlg(QWidget* parent = nullptr);

    std::string m_strMessage;

protected:
    bool OnInitDialog() override;
};
