#pragma once
// The tuning-less level (dialog 250), run modally by the "Tuning less level..." command: before it opens it
// checks write prohibition and the tuning-less setting, reads the level and enters the drive's tuning-less
// level mode (a refusal opens no window); it applies each level step at once, and stores the level (finish)
// or only leaves the mode (cancel).

#include "shell/DriveOwner.h"
#include "tuning/TuningDialog.h"

class DriveWindow;
class HoldEndedLine;
class PendingStopLine;

namespace DriveUsers {
inline constexpr DriveUser TuningLess{"免调整等级设定", "tuning-less level setting"};
} // namespace DriveUsers

class CTuningLessDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 250 };
    enum {
        IDC_GROUP = 1238,
        IDC_FINISH = 1239,
        IDC_CANCEL = 1240,
        IDC_PICTURE = 1241,
        IDC_UP = 1242,
        IDC_DOWN = 1243
    };

    explicit CTuningLessDlg(QWidget* parent = nullptr);

    int m_nLevel = 1;
    int m_bReady = 1;

    // The picture of a level: 250 + level for 1..7, 0 (none) otherwise.
    static int GetLevelBitmapId(int level);

    void OnLevelUp();
    void OnLevelDown();
    void OnFinish();
    void OnCancelButton();
    // Whether the drive is in the tuning-less level mode this window entered and has not yet left.
    bool ModeEntered() const { return m_bModeEntered; }

protected:
    bool MayRun() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint(QPainter& painter) override;

private:
    void StepLevel(bool up);
    // The mode's leave (0x2004 := 0) through the hold, with the site's tag: true when the drive took it (or
    // the owner keeps it already). A leave that fails is kept for the drive by the owner and said once.
    bool LeaveMode(int tag);
    // The hold is over with the mode's leave kept for the drive: the window writes nothing more.
    void ShowLeaveKept();
    // The owner ended the hold (link lost, another drive): it keeps the mode's leave for the drive; the
    // window shows that the level mode is not running and writes nothing more.
    void OnHoldEnded();
    // The pen of the command's hold of the drive's function: every exchange of this window goes through it.
    DrivePen m_pen;
    bool m_bHoldEnded = false;
    // The drive is in the tuning-less level mode, entered by this dialog and not left yet.
    bool m_bModeEntered = false;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
    HoldEndedLine* m_endedLine = nullptr;
};
