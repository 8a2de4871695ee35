#pragma once
// The run page of program JOG: servo on and off in the program JOG function (0x1004), and Execute / Stop of
// the program. Execute only starts the dialog's run poll, which sends the run command.

#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <atomic>

class CJogPragramDlg;
class KeptLeaveWatch;
class QLabel;
class QPushButton;

class CJogProgramRunDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 293;
    CJogProgramRunDlg(CJogPragramDlg* owner, QWidget* parent);

    void OnServoOnOff();
    void OnRunStop();
    // The finished run as the poll shows it: Execute again, the servo button free.
    void ShowRunEnded();
    // The stopped program: the function left (or its leave kept: the servo state is then not known),
    // Execute disabled.
    void ShowStopped();

    QPushButton* m_btnServo;
    QPushButton* m_btnServoLamp;
    QLabel* m_stcServoState;
    QPushButton* m_btnRun;
    QPushButton* m_btnRunLamp;
    QLabel* m_stcRunState;
    // The run poll (poll thread) clears both when a run ends or fails.
    std::atomic<int> m_bServoOn{0};
    std::atomic<int> m_bRunning{0};
    QFont m_font;

protected:
    bool OnInitDialog() override;
    // Enter and Esc belong to the dialog that holds the page, not to the page.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowServo(bool on);
    // The page no longer holds the function: the servo is off once its leave reached the drive.
    void ShowServoLeft(bool off);

    CJogPragramDlg* m_pOwner;
    KeptLeaveWatch* m_leave;
};
