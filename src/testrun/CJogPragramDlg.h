#pragma once
// Program JOG: the drive's JOG program (pattern, travel, speed, acceleration, waiting time, number of
// movements), the speed profile these conditions give, and the run of the program on the drive (function
// 0x1004) with a time cursor along the profile. One modeless dialog holding two pages in one place (the
// conditions and the run), the profile picture with its two scale lists and its time scroll bar.
//
// The JOG Program command creates it, hands it the conditions it read from the drive, enters it in the
// frame's program JOG slot and shows it; closing it leaves the function (0 to 0x2000), clears its running
// flag and the slot under the exchange lock, and deletes it. While a program runs the scheduler calls
// PollProgramRun every 30 ms; every seventh call re-sends the run command and reads the program status.
// While the drive is in program JOG the dialog holds the drive's function register (DriveOwner) and every
// exchange of the run goes through that hold; a leave the link lost is kept by the owner for the drive and
// written first when the link is back, and the dialog shows it pending. When the owner ends the hold (the
// link lost, another drive) the page shows the run stopped and nothing is sent again.
//
// The dialog belongs to the drive it was opened for (DriveWindow): on another drive it takes, enters, starts
// and writes nothing. After the link came back it reads the conditions again, and redraws the profile from
// them, before it writes or runs anything.

#include "platform/ui/DialogTemplate.h"
#include "setup/DriveSteps.h"
#include "testrun/JogProgramProfile.h"

#include <QFont>
#include <atomic>

class CJogProgramPicture;
class DriveWindow;
class PendingStopLine;
struct ProgramJogReads;
class CJogProgramRunDlg;
class CJogProgramRunParaDlg;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class CJogPragramDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 291;
    explicit CJogPragramDlg(QWidget* parent = nullptr);
    // Gone without a close (its parent went first): the drive still leaves program JOG.
    ~CJogPragramDlg() override;

    // The page switch button: to the run page (entering the function) or back to the conditions.
    void OnRunButton();
    void SwitchPage(int page);
    void OnSpeedScaleChange(int index);
    void OnTimeScaleChange(int index);
    // A scroll of the time axis: QAbstractSlider's actions, and the position for a drag.
    void OnHScroll(int action, int position);
    // The conditions page's Apply: the profile of the conditions now in the members.
    void BuildSpeedProfile();
    // What the command read, or the window read again: the conditions, the motor and its scaling.
    void TakeReads(const ProgramJogReads& r);
    // Shown again by the command with what it has just read from the drive connected: on the window's drive
    // that is what it shows and works from in this session (what the engineer typed kept), so its next
    // action acts at once.
    void ShowAgain(const ProgramJogReads& r);
    // The conditions the drive holds (as the conditions page shows them) become the dialog's: its profile,
    // its totals and its run command.
    void ShowConditions(int pattern, int travel, int speed, int accTime, int waitTime, int moveCount);
    // The run page's Execute: the time axis back to automatic.
    void ResetTimeScale();

    // The scheduler's poll, with the exchange lock held.
    void PollProgramRun();
    // Leaves program JOG (0 to 0x2000) with the lock held; a write the link lost stays pending. The
    // function is given back once the drive has left it.
    StepResult LeaveFunction(const std::string& tag, MsgIcon icon);
    // After an entry: the dialog hears when the owner ends its hold.
    void WatchHold();
    // GUI thread: the owner ended the hold; the run is over and nothing is resumed.
    void OnHoldEnded();
    // The drive the window belongs to; its poll row and its pages act for it.
    DriveWindow* Drive() const { return m_drive; }

    CJogProgramRunDlg* m_runPage;
    CJogProgramRunParaDlg* m_condPage;
    int m_bRunPageShown = 0;
    int m_nTimeStep = 0;
    int m_nTravel = 0;
    int m_nSpeed = 0;
    int m_nAccTime = 0;
    int m_nWaitTime = 0;
    std::atomic<int> m_nMoveCount{0};
    int m_nPattern = 0;
    int m_nMaxSpeedMantissa = 0;
    int m_nMaxSpeedExponent = 0;
    int m_nGearNumerator = 0;
    int m_nGearDenominator = 0;
    int m_nPulsesPerUnit = 0;
    int m_nMotorKind = 0;
    int m_nRegC02A = 0;
    std::atomic<int> m_nRunCommand{2};
    std::atomic<int> m_nTotalTime{0};
    std::atomic<int> m_nPollCount{0};
    QPushButton* m_btnRun;
    QLabel* m_stcTotalTime;
    QLabel* m_stcTotalTravel;
    CJogProgramPicture* m_picture;
    QComboBox* m_cboSpeedScale;
    QComboBox* m_cboTimeScale;
    QScrollBar* m_scrTime;
    QFont m_font;
    PendingStopLine* m_pendingLine;

protected:
    bool OnInitDialog() override;
    // OK, Cancel and the close box: the window goes, the function is left and the dialog deletes itself.
    void done(int result) override;
    // Enter closes as OK does (a focused button takes it first).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void UpdateTimeScroll();
    void Leave();
    // The window's reload: the conditions read again from its drive, the profile redrawn from them.
    bool ReloadConditions();

    bool m_bClosed = false;
    bool m_bOpened = false;       // OnInitDialog ran: the drive may be in the function
    bool m_bProfileShown = false; // conditions applied: the profile and the run command are drawn from them
    DriveWindow* m_drive;
};
