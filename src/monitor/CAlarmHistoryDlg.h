#pragma once
// The alarm history page of the alarm display: the drive's last ten alarms with their time stamps, and the
// clear command. Its label names the drive model, which it reads when the alarm display reads what it shows;
// the list is filled by the alarm display.

#include "platform/ui/DialogTemplate.h"

#include <QString>

#include <vector>

class CAlarmDisplayDlg;

class CAlarmHistoryDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 193 };
    enum ControlId {
        IDC_AXIS_LABEL = 1142,
        IDC_CLEAR = 1143,
        IDC_HISTORY = 1145,
    };

    // A child page when a parent is given.
    explicit CAlarmHistoryDlg(QWidget* parent = nullptr);

    // Texts from the interface file. False when the caption could not be applied (said).
    bool OnInitDialog();
    // The drive model read into the label after its text ("not read" when the read failed; a failure other
    // than a lost link is said). Exchange lock taken here; GUI thread.
    bool ReadDriveModel();

    // Rows 1..10: number, alarm line, time stamp. Stops at an alarm whose line cannot be made.
    void FillHistoryList(const std::vector<int>& codes, const std::vector<int>& stamps);

    // The clear button: runs the history clear, then reloads the alarm display that holds this page.
    void OnClearHistory();

private:
    // The alarm display whose tab window holds this page, or nullptr.
    CAlarmDisplayDlg* Display() const;
    // The label's own text, which the drive model follows.
    QString m_labelText;
};
