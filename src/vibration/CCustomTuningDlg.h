#pragma once
// Custom tuning (dialog 356), run modally with the main frame's slot set around its modal loop. It saves the
// drive's gains and runs the drive in custom tuning mode with the chosen mode, mechanism and level(s); the
// level displays and their step buttons change the levels (written and applied while started); the "Auto
// setting" rows show the countermeasures the drive set (notch filters, anti-resonance, vibration suppression)
// and switch them off again; Vib Detect starts the drive's vibration detection. Complete stores the tuning;
// any other way out puts the saved gains back and leaves the mode. Its poll runs every 50 ticks.

#include "shell/DriveOwner.h"
#include "shell/FrameServices.h"
#include "shell/PollReads.h"
#include "tuning/SavedGains.h"
#include "tuning/TuningDialog.h"

#include <string>

class DriveWindow;
class HoldEndedLine;
class PendingStopLine;
class QTimer;

class CCustomTuningDlg : public TuningDialog {
    Q_OBJECT
public:
    enum { IDD = 356 };
    enum {
        IDC_MODE_TEXT = 1856,
        IDC_MECHANISM_TEXT = 1857,
        IDC_FRICTION_TEXT = 1859,
        IDC_GAIN_TEXT = 1861,
        IDC_START = 1866,
        IDC_UPPER_FIRST = 1867, // cells 1867..1873, positions 4 .. -2
        IDC_UP_100 = 1874,
        IDC_DOWN_100 = 1875,
        IDC_UP_10 = 1876,
        IDC_DOWN_10 = 1877,
        IDC_UP_1 = 1878,
        IDC_DOWN_1 = 1879,
        IDC_LOWER_FIRST = 1880, // cells 1880..1886
        IDC_LOWER_UP_100 = 1887,
        IDC_LOWER_DOWN_100 = 1888,
        IDC_LOWER_UP_10 = 1889,
        IDC_LOWER_DOWN_10 = 1890,
        IDC_LOWER_UP_1 = 1891,
        IDC_LOWER_DOWN_1 = 1892,
        IDC_AUTO_GROUP = 1893,
        IDC_NOTCH_STATUS = 1895,
        IDC_NOTCH_CANCEL = 1896,
        IDC_VIB_DETECT = 1897,
        IDC_BACK = 1898,
        IDC_TO_AUTOTUNING = 1899,
        IDC_COMPLETE = 1900,
        IDC_CANCEL = 1901,
        IDC_FLOW = 1902,
        IDC_ANTIRES_CANCEL = 1905,
        IDC_ANTIRES_ADJUST = 1906,
        IDC_VIB_CANCEL = 1908,
        IDC_VIB_SUPPRESSION = 1909,
        IDC_FB_LABEL = 1911,
        IDC_FB_RANGE = 1913,
        IDC_SEPARATOR = 1914,
        IDC_VIB_FREQ = 1915,
        IDC_VIB_STATE = 1916,
        IDC_NOTCH1_FREQ = 1917,
        IDC_NOTCH1_STATE = 1918,
        IDC_NOTCH2_FREQ = 1919,
        IDC_NOTCH2_STATE = 1920,
        IDC_ANTIRES_FREQ = 1921,
        IDC_ANTIRES_STATE = 1922,
        IDC_VIB_NOTE = 1997,
        IDC_ANIMATION = 2000,
        IDC_ANTIRES_STATUS = 2001,
    };

    explicit CCustomTuningDlg(QWidget* parent = nullptr);
    ~CCustomTuningDlg() override;

    // Set by the opener.
    int m_nTuningMode = 0;
    int m_nMechanism = 0;
    std::string m_strTuningMode;
    std::string m_strMechanism;
    int m_nVibSuppSelect = 0;
    int m_nVibSuppFreq = 0;
    int m_nAntiResSelect = 0;
    int m_nAntiResFreq = 0;
    int m_nNotchSelect = 0;
    int m_nNotch1Freq = 0;
    int m_nNotch2Freq = 0;

    // Own state.
    int m_nGainCount = 0;
    int m_nLevel = 0;
    int m_nFFLevel = 0;
    // The levels as last read: before Start, a level stepped away from them is the engineer's choice.
    int m_nLevelAsRead = 0;
    int m_nFFLevelAsRead = 0;
    SavedGains m_nSavedGains;
    std::string m_strFriction;
    int m_bStarted = 0;
    int m_bGainsSaved = 0;
    int m_bCompleted = 0;
    int m_bBaselineTaken = 0;
    int m_nLastNotchStatus = 0;
    int m_nLastAntiResStatus = 0;
    int m_nLastVibFreq = 0;
    QFont m_font;

    bool TwoLevels() const { return m_nTuningMode == 2 || m_nTuningMode == 3; }
    // The picture of a level cell: by code and by whether custom tuning is started.
    int GetDigitBitmapId(int code) const;
    void ShowUpperDigit(int code, int position);
    void ShowLowerDigit(int code, int position);
    void ShowLevels();
    bool IsAnimating() const;

    void OnStart();
    void OnComplete();
    void OnAntiResAdjust();
    void OnVibSuppression();
    void OnToAutotuning();
    void OnVibDetect();
    void OnCancelNotch();
    void OnCancelAntiRes();
    void OnCancelVibSuppression();
    // A step button: display (upper or lower), step in 0.1 units (negative: down).
    void StepLevel(bool upper, int step);

    // Rows written by the anti-resonance and vibration suppression dialogs' Finish.
    void SetAntiResRow(const std::string& frequency);
    void SetVibSuppressionRow(const std::string& frequency);

    // The scheduler's poll, every 50 ticks once for each running flag that is set: poll thread, lock held.
    void PollTuningStatus();
    // The drive the window was opened for (its levels, rows and saved gains are that drive's); its polls and
    // the countermeasures it opens act for it.
    DriveWindow* Drive() const { return m_drive; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter) override;

private:
    void ShowRowsAtOpening();
    // With the lock held: the level(s) and the gain count from the drive; false at the first failed read.
    bool ReadLevels(DriveExchange& ex);
    // Reads the levels and the countermeasure rows again from the drive and shows them; true when every read
    // went through.
    bool ReloadValues();
    // The run was cut by the owner (the link lost, another drive) while `ended` held the drive: the window
    // shows it, and the saved gains, which the drive may no longer hold, are still to go back.
    void RunCut(const DriveUser& ended);
    bool StartTuning();
    bool StopTuning();
    void SetAnimation(bool play);
    void ShowAnimationFrame();
    void ShowStarted();
    // Takes the function for custom tuning (its leave: 0x2004 := 0) unless it holds it; false when refused.
    bool TakeFunction();
    // Ends custom tuning's hold as another dialog takes the drive over (see the definition).
    void HandOverFunction();
    // The not-started face: Start, Vib Detect and the row Cancel buttons off, the levels, no animation.
    void ShowNotStarted();
    // The owner ended custom tuning's hold (link lost, another drive; GUI thread): the mode's leave is kept
    // for the drive, the run poll ends, and the window shows the tuning not started, so nothing resumes once
    // the link is back.
    void OnHoldEnded();

    // Complete after the owner cut the run: its close says that nothing was stored, with what became of the
    // saved gains, in one box.
    bool m_bNotStoredToSay = false;
    // A row's Cancel needs the drive: false, said, with the link down.
    bool CancelLinkUp();
    // Runs a countermeasure dialog with the drive handed to it; taken back after when tuning runs on.
    template <class T> void RunCountermeasureDialog(T* FrameServices::*slot, T& dlg);

    QTimer* m_animation;
    int m_nAnimationFrame = 0;
    // The drive's function register while the tuning mode is entered (from Start until it is left).
    DriveHold m_functionHold;
    // The drive and link session of the last hold: the mode's writes and the run poll go through it (set
    // with the exchange lock held, read by the poll).
    DrivePen m_pen;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
    HoldEndedLine* m_endedLine = nullptr;
    // Started custom tuning was ended by the owner: it was left without storing, and the saved gains have not
    // gone back yet (a new Start puts them back first; Complete stores nothing).
    bool m_bRunCut = false;
    // The poll's reads (poll thread).
    PollReads m_pollReads;
};
