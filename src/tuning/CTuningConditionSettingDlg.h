#pragma once
// The moment of inertia identification wizard (dialog 327), run modally by the tuning window with the main
// frame's slot set around its modal loop. Four pages in one frame: condition setting, reference
// transmission, operation measurement and write result. The wizard writes the identification set-up when the
// engineer leaves page 1, checks that the servo is off before the measurement, carries the identified ratio
// to page 4 and writes the drive's parameters back when it closes. Its poll (every 2 ticks) is page 3's.

#include "tuning/TuningDialog.h"

#include <vector>

class DriveWindow;
class HoldEndedLine;
class PendingStopLine;
class CTuningConditionSub1Dlg;
class CTuningConditionSub2Dlg;
class CTuningConditionSub3Dlg;
class CTuningConditionSub4Dlg;

class CTuningConditionSettingDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 327 };
    enum {
        IDC_STEP1 = 1728,
        IDC_STEP2 = 1730,
        IDC_STEP3 = 1731,
        IDC_STEP4 = 1805,
        IDC_ARROW1 = 1732,
        IDC_ARROW2 = 1733,
        IDC_ARROW3 = 1734,
        IDC_FRAME = 1735,
        IDC_BACK = 1736,
        IDC_NEXT = 1737,
        IDC_CANCEL = 1738,
    };

    explicit CTuningConditionSettingDlg(QWidget* parent = nullptr);
    ~CTuningConditionSettingDlg() override;

    // Whether the closing leave (0x2000 := 0) reached the drive; the opener confirms its hold by it.
    bool m_bFunctionLeft = false;
    // Inputs, read by the opener before DoModal.
    int m_nSavedPn100 = 0;
    int m_nSavedPn101 = 0;
    int m_nSavedPn102 = 0;
    int m_nSavedPn103 = 0;
    int m_nSavedPn109 = 0;
    int m_nStartLevel = 0;
    int m_nSavedPn520 = 0;
    double m_dMotorInertia = 0;
    double m_dTorqueFactor = 0;
    double m_dMaxSpeed = 0;
    int m_nEncoderScale = 0;
    int m_nScaleB = 0;
    int m_nMotorKind = 0;

    int m_nStep = 0;
    QFont m_font;

    CTuningConditionSub1Dlg* Page1() const { return m_page1; }
    CTuningConditionSub2Dlg* Page2() const { return m_page2; }
    CTuningConditionSub3Dlg* Page3() const { return m_page3; }
    CTuningConditionSub4Dlg* Page4() const { return m_page4; }
    // Back and Next are enabled only while the wizard's hold goes on.
    void EnableNext(bool enable);
    void EnableNavigation(bool back, bool next, bool cancel);
    // The owner ended the wizard's hold (a lost link, another drive): the identification is over and only
    // Cancel is offered, which puts the saved parameters back.
    bool HoldEnded() const { return m_bHoldEnded; }
    // The drive the wizard was opened for (its saved parameters are that drive's); its poll acts for it.
    DriveWindow* Drive() const { return m_drive; }
    // Page 4 wrote the identified ratio into Pn103: the close keeps it there.
    void KeepWrittenRatio(int ratio) { m_nSavedPn103 = ratio; }

    void OnBack();
    void OnNext();
    void OnCancelButton();
    // The scheduler's poll: page 3's capture poll. Poll thread, lock held.
    void PollIdentification();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter) override;

private:
    void ShowPage(int page);
    bool IdentificationSetup();
    bool ServoOffCheck();
    bool LeaveMeasurement();
    void ColourStepLabels();
    // The controls of the wizard and its pages that write to the drive.
    std::vector<QWidget*> Writers() const;
    void OnHoldEnded();

    CTuningConditionSub1Dlg* m_page1 = nullptr;
    CTuningConditionSub2Dlg* m_page2 = nullptr;
    CTuningConditionSub3Dlg* m_page3 = nullptr;
    CTuningConditionSub4Dlg* m_page4 = nullptr;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
    HoldEndedLine* m_endedLine = nullptr;
    bool m_bHoldEnded = false;
};
