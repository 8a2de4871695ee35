#pragma once
// The alarm display: the drive's current alarm in a one-row list, the alarm reset, and a tab window with the
// alarm diagnosis and the alarm history pages. The scheduler polls it every second while it is open
// (PollCurrentAlarm); the poll reloads the alarm, the history, the motor data and the diagnosis only when
// the drive's alarm code changes.
//
// Threads: OnInitDialog and the reset run on the GUI thread and take the exchange lock themselves.
// PollCurrentAlarm runs on the poll thread with the lock held; it changes the window on the GUI thread with
// every hold released, and touches nothing of the dialog after that hand-over, so a dialog closed meanwhile
// is never used again.

#include "monitor/AlarmFunction.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/PollReads.h"

#include <string>
#include <vector>

class CAlarmDiagonosisDlg;
class CAlarmHistoryDlg;
class QTabWidget;
class QTreeWidget;

class CAlarmDisplayDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 191 };
    enum ControlId {
        IDC_ALARM_GROUP = 1125,
        IDC_RESET = 1126,
        IDC_CURRENT_ALARM = 1127,
        IDC_TAB_PLACE = 1128,
        IDC_TAB = 400,
    };

    explicit CAlarmDisplayDlg(QWidget* parent = nullptr);
    ~CAlarmDisplayDlg() override;

    // Texts, pages, the first reads; sets g_bPollAlarmDisplay when everything succeeded. False leaves an
    // empty dialog that is not polled. GUI thread.
    bool OnInitDialog() override;
    // Every way of closing ends the polling.
    void done(int result) override;

    // The scheduler's poll (poll thread, exchange lock held on entry and on return).
    void PollCurrentAlarm();
    // The reset button.
    void OnResetAlarm();
    // Loads the diagnosis page for the alarm shown in a row of the current-alarm list.
    void LoadDiagnosis(int row = 0);

    // The three reads (lock held by the caller): 0 or the failing read's result, with the message to show
    // in errText. They never call the link-lost hook; their callers do.
    int ReadCurrentAlarm(std::string& errText);
    int ReadAlarmHistory(std::string& errText);
    int ReadMotorDataAtAlarm(std::string& errText);

    // The reads after a change, a reset or a clear, in order: current alarm, its text, history, motor data.
    struct ReloadResult {
        enum Step { None, CurrentAlarm, AlarmText, History, MotorData } failed = None;
        int rc = 0;
        std::string errText;
    };
    ReloadResult ReloadAlarmRecords();
    // A failed reload: the link-lost hook for a timeout, then the message with the lock released (error
    // icon; alarmTextIcon for a failed alarm text). After a timeout the message is shown only while still
    // connected, except for the history read when historyAlways is set.
    void ReportReloadFailure(const ReloadResult& result, bool historyAlways, MsgIcon alarmTextIcon);

    // Runs the alarm reset or the history clear (lock held by the caller); while the drive works the window
    // keeps painting under a wait cursor, and input waits until it ends.
    static AlarmFunctionOutcome RunAlarmFunction(const AlarmFunctionSteps& steps);

    // GUI thread: the current-alarm row, the history page's list, the motor data and, when asked, the
    // diagnosis texts.
    void ShowCurrentAlarm();
    void ShowAlarmRecords(bool withDiagnosis);

    CAlarmDiagonosisDlg* DiagnosisPage() const { return m_pageDiagnosis; }
    CAlarmHistoryDlg* HistoryPage() const { return m_pageHistory; }
    // Before the reset or the history clear: the display is modal, so with the link down it opens the link
    // again to its own drive itself, or says why it could not. With the link up, what it shows is read again
    // first when it was not read in this session. True when the command may go on.
    bool LinkUpOrSaid();

    int m_nCurrentCode = 0;
    std::string m_strDriveModel;
    std::string m_strAlarmText;
    std::vector<int> m_vecHistoryCodes;
    std::vector<int> m_vecHistoryStamps;
    std::vector<int> m_vecMotorData;

private:
    // The window's reload: the drive model (into the history page's label too), the alarm records shown,
    // and the polling started. False only when the link went.
    bool ReadDisplay();
    // The poll's read of the current alarm (poll thread).
    PollReads m_pollReads;
    QTreeWidget* m_listCurrent;
    QTabWidget* m_wndTab;
    CAlarmDiagonosisDlg* m_pageDiagnosis;
    CAlarmHistoryDlg* m_pageHistory;
};
