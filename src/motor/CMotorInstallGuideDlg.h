#pragma once
// The motor installation wizard (dialog 428): seven pages in one frame area, Back and Next, and a step panel
// of six step buttons with five connectors between them.
//
//   step 0 page 1 motor data          step 4 page 5 phase detection
//   step 1 page 2 overload data       step 5 page 6 pole detection
//   step 2 page 3 feedback settings   step 6 page 7 data confirmation (Next reads "OK")
//   step 3 page 4 parameters before and after
//
// The wizard opens on the motor the drive is set up for. Leaving page 4 with Next writes the computed
// parameters to the drive; from then until Back returns to page 3, every way of cancelling (the Cancel
// button, the close box, Escape) writes back the values the drive had when the wizard opened. A download
// stopped part-way keeps that restore owed, Back included, until a download is whole again; cancelling then
// says that the opening values were put back. Next on page 7 stores a user motor in the user library,
// downloads the motor with its model name and runs the software reset.
//
// The wizard belongs to the drive it was opened for (shell/DriveWindow.h): on another drive it writes
// nothing and offers neither Next nor a detection; after the link came back it reads again what it shows
// before anything is computed from it; its restore goes back to its own drive, now or once the link to it
// is back, and the window says what was not put back.
//
// The wizard is modal: the menu's Online Connect takes no input while it is open. So with the link down, a
// step that needs the drive (page 4's and page 5's Next, OK, a detection's Start, page 4's Upload, page 7's
// Encoder ROM) opens the link again to the wizard's own drive, reads again what the wizard shows and goes no
// further until the next click (WizardLinkUp); the pages stay as they were filled in.
//
// Threads: the handlers run on the GUI thread and take the exchange lock around their exchanges.
// PollDetection runs on the poll thread with the lock held while g_bPollMotorInstall is set (pages 5 and 6
// shown); it hands its window updates to the GUI thread with every hold released. The opener keeps the
// wizard alive until no tick is inside its poll (RunMotorInstallCommand).

#include "motor/CMotorInstallSub1Dlg.h"
#include "motor/CMotorInstallSub2Dlg.h"
#include "motor/CMotorInstallSub3Dlg.h"
#include "motor/CMotorInstallSub4Dlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/CMotorInstallSub7Dlg.h"
#include "motor/CMotorPara.h"
#include "motor/EncoderSettings.h"
#include "motor/MotorConversion.h"
#include "motor/MotorInstallWrites.h"
#include "motor/WizardDetections.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/DriveOwner.h"

#include <QBasicTimer>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DriveWindow;
class PendingStopLine;
class QComboBox;
class QPushButton;

class CMotorInstallGuideDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 428;
    enum ControlId {
        IDC_SELECT_GROUP = 2326,
        IDC_SERIES_LABEL = 2327,
        IDC_MODEL_LABEL = 2328,
        IDC_VOLTAGE_LABEL = 2329,
        IDC_VOLTAGE = 2341,
        IDC_SERIES = 2342,
        IDC_MODEL = 2317,
        IDC_STEP1 = 2345, // step buttons 2345 to 2350
        IDC_PAGE_AREA = 2339,
        IDC_BACK = 2336,
        IDC_NEXT = 2337,
        IDC_CANCEL = 2338,
    };
    static constexpr int kSteps = 7;
    static constexpr int kNextTimerMs = 200;
    static constexpr std::array<int, 5> kConnectorIds{1712, 1713, 1714, 1715, 1717};
    // Face colours of the step panel (0x00BBGGRR).
    static constexpr unsigned kCurrentColour = 0x00E6E6;
    static constexpr unsigned kDoneColour = 0x6CEE6C;
    static constexpr unsigned kPendingColour = 0xCCCCCC;
    static constexpr unsigned kPassedColour = 0xF29866;

    explicit CMotorInstallGuideDlg(QWidget* parent = nullptr);
    ~CMotorInstallGuideDlg() override;

    // Initialises the wizard once (the opening reads) and runs it modally.
    int RunModal();
    bool OnInitDialog() override;

    void OnNext();
    void OnBack();
    void OnCancelButton();
    // Every way of cancelling (the Cancel button, the close box, Escape) restores the drive first.
    void reject() override;
    void done(int result) override;
    // The scheduler's poll (poll thread, exchange lock held on entry and return).
    void PollDetection() { m_detections->PollDetection(); }

    // The selection boxes.
    void OnSelchangeVoltage();
    void OnSelchangeSeries();
    void OnSelchangeModel();
    void OnEditchangeModel();
    void OnSetfocusModel();
    void OnKillfocusModel();

    // The pages.
    CMotorInstallSub1Dlg& Page1() { return *m_page1; }
    CMotorInstallSub2Dlg& Page2() { return *m_page2; }
    CMotorInstallSub3Dlg& Page3() { return *m_page3; }
    CMotorInstallSub4Dlg& Page4() { return *m_page4; }
    CMotorInstallSub5Dlg& Page5() { return *m_page5; }
    CMotorInstallSub6Dlg& Page6() { return *m_page6; }
    CMotorInstallSub7Dlg& Page7() { return *m_page7; }
    MotorWizardPage* CurrentPage() const;
    QComboBox* VoltageBox() const { return m_cbVoltage; }
    QComboBox* SeriesBox() const { return m_cbSeries; }
    QComboBox* ModelBox() const { return m_cbModel; }
    // The drive the wizard belongs to; its pages and the windows opened over it act for it.
    DriveWindow* Drive() const { return m_drive; }

    std::vector<CMotorPara> m_vecMotorList;
    std::vector<int> m_vecMotorLines; // the library file line of each motor of the list
    CMotorPara m_CurMotor;
    MotorParamValues m_wParaBefore{};
    MotorParamValues m_wParaAfter{};
    int m_nStep = 0;
    double m_dDriveRatedCurrent = 0;
    double m_dDriveMaxCurrent = 0;
    int m_nDriveBasePercent = 0;
    int m_nDriveMiddlePercent = 0;
    int m_nDriveTime1 = 0;
    int m_nDriveTime2 = 0;
    int m_nSavedPn080 = 0;
    // Pn080 as the drive holds it now (read at opening and again after the link came back): the pole step
    // sets its lowest bit from it, while the restore puts back m_nSavedPn080.
    int m_nPn080 = 0;
    int m_bMotorUnchanged = 0;
    int m_nLoadedPoles = 0;
    int m_nLoadedPolePitch = 0;
    int m_nFeedbackTypeOnEntry = 0;
    int m_nSingleTurnOnEntry = 0;
    int m_nMultiTurnOnEntry = 0;
    int m_nPhaseSelOnEntry = 0;
    int m_nDriveTypeWord = 1;
    // Whether the opening reads gave the drive's values; unknown values are never written back.
    bool m_bParaBeforeKnown = false;
    // The drive gave its motor name when its parameters were read: only then is the name block restored.
    bool m_bDriveModelKnown = false;
    bool m_bPn080Known = false;

protected:
    // Not opened while another feature keeps the drive in its function: the download and the detections
    // would be refused after the engineer had filled the pages in.
    bool MayRun() override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Step machine and panel.
    void ShowStepPage();
    void ColourStepPanel();
    void ResetStepPanel();
    // The checks of pages 1, 2 and 3 as Next leaves them: false after the refusal, with the edit it names
    // selected again.
    bool CheckMotorData();
    bool CheckOverloadData();
    bool CheckFeedbackData();
    // Every value about to go to the drive lies within its parameter's range; false after saying which does
    // not.
    bool CheckParaAfter();
    // Step preparations.
    void PrepareFeedbackPage();
    void PrepareParameterPage();
    // The drive's 34 values, read again when the opening could not read them; false when they stay unknown.
    bool EnsureParaBefore();
    // Pn080 as the drive holds it when the opening could not read it; false (reported) when it stays unknown.
    bool EnsurePn080();
    bool PreparePhasePage();
    // Writes the phase selection (PnF1C) and, for the inching method, Pn080, then fills the pole page. The
    // first read or write that fails stops it there with its box: false, and the wizard stays on its page.
    bool PreparePolePage();
    void PrepareConfirmPage();
    // A drive alarm is reset (software reset, then the link is opened again); false when the wizard ended.
    bool ResetOnAlarm();
    // The software reset and the reconnection after it; false when the link did not come back and the wizard
    // has ended with its message.
    bool RunResetAndReconnect();
    // What the wizard shows and computes its writes from, read again from its drive after the link came back
    // (the binding's reload): the drive's data, Pn080, the values of the page shown and, while the wizard has
    // written nothing, the opening values, which page 4 is computed again from; page 4's values from a file
    // stay, named as kept. True unless the link was lost: a value the drive answered without is not read
    // (unknown), as at the opening.
    bool ReadAgain();
    // The opening values the drive would not give again: unknown, as when the opening could not read them,
    // and shown not read.
    void ForgetParaBefore();
    // The lists' before column from what is known of the drive's values (or "not read").
    void ShowParaBefore();
    // Download and restore. The download stops at its first failed row, says which rows were not written
    // and runs no reset; true when the whole motor was written (and the reset dialog has run).
    bool DownloadMotor();
    // What the put-back owed has to say (nothing when none is owed).
    MotorInstallWrites::Said RestoreDriveParameters();
    void SaveUserMotor();
    // Conversion and feedback.
    void ConvertMotorData();
    void ReadFeedbackPage();
    EncoderParams EncoderSettingsToParameters(EncoderParams drive) const;
    void ParametersToEncoderSettings(EncoderParams drive);
    MotorDataTexts PageTexts() const;
    // Page 1 (motor data) or 2 (overload), whose edits give the texts.
    MotorWizardPage* DataPage(int page) const;
    // A page's check refused what was typed: the box, then the edit that gave `failed` (a member of texts;
    // none when null) selected again.
    void RefuseText(const std::string& problem, const MotorDataTexts& texts, const std::string* failed);
    void ShowMotorOnPages(const CMotorPara& motor);
    void SetMotorEditsEnabled(bool enabled, bool pitchEnabled);
    // Opening, and again after the link came back: the drive's type word, Pn080, ratings and overload data.
    // True when every read succeeded.
    bool ReadDriveData();
    // The drive's ratings and overload data on page 2 (its curves redrawn when they are shown).
    void GiveDriveDataToPage2();
    // The opening values read again while nothing was written: they replace those read before, and the
    // parameter lists and page 4's computed values follow them.
    void TakeParaBefore(const MotorParamValues& values, bool nameRead);
    // Page 1's model edit: the name the drive gave, or unknown.
    void ShowDriveModel();
    void FillParameterLists(bool withValues);
    // Selection boxes.
    void FillSeriesBox(const std::string& folder);
    void FillModelBox(const std::string& filter, bool filtered);
    bool UserSeriesChosen() const;
    void ShowPrompt(QComboBox* box, const char* chinese, const char* english);
    void UpdatePromptColours();

    CMotorInstallSub1Dlg* m_page1;
    CMotorInstallSub2Dlg* m_page2;
    CMotorInstallSub3Dlg* m_page3;
    CMotorInstallSub4Dlg* m_page4;
    CMotorInstallSub5Dlg* m_page5;
    CMotorInstallSub6Dlg* m_page6;
    CMotorInstallSub7Dlg* m_page7;
    std::array<MotorWizardPage*, kSteps> m_pages{};
    QComboBox* m_cbVoltage;
    QComboBox* m_cbSeries;
    QComboBox* m_cbModel;
    QPushButton* m_btnBack;
    QPushButton* m_btnNext;
    std::array<QWidget*, 6> m_stepButtons{};
    std::array<QWidget*, 5> m_connectors{};
    QBasicTimer m_nextTimer;
    bool m_bRestored = false;
    DriveWindow* m_drive = nullptr;
    PendingStopLine* m_pendingLine = nullptr;
    // The feedback page as the opening derived it from the drive: left so, the drive's codes are kept.
    EncoderPage m_openingEncoder;
    bool m_bOpeningEncoderKnown = false;
    int m_nOpeningLinear = 0;
    // The download of the whole motor and the put-back of the opening values, with what they changed.
    MotorInstallWrites m_motorWrites;
    // The phase and pole detections' hand-over between the pages and the poll.
    std::unique_ptr<WizardDetections> m_detections;
};
