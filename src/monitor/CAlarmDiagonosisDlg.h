#pragma once
// The alarm diagnosis page of the alarm display: the causes of the shown alarm one at a time, each with its
// investigated and its corrective action, and the eight motor values the drive recorded at the alarm. The
// alarm display hands it everything it shows.

#include "monitor/CausePager.h"
#include "platform/ui/DialogTemplate.h"

#include <string>
#include <vector>

class QTreeWidget;

class CAlarmDiagonosisDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 192 };
    enum ControlId {
        IDC_CAUSE_LABEL = 1129,
        IDC_CAUSE = 1130,
        IDC_CAUSE_COUNTER = 1131,
        IDC_PREV_CAUSE = 1132,
        IDC_NEXT_CAUSE = 1134,
        IDC_INVESTIGATION_LABEL = 1135,
        IDC_INVESTIGATION = 1136,
        IDC_CORRECTION_LABEL = 1137,
        IDC_CORRECTION = 1138,
        IDC_MOTOR_LABEL = 1139,
        IDC_MOTOR_DATA = 1141,
    };

    // A child page when a parent is given.
    explicit CAlarmDiagonosisDlg(QWidget* parent = nullptr);

    // Caption and texts from the interface file; a failure shows its message and returns false.
    bool OnInitDialog();

    // Column 1 of row i := value i; rows the list does not have are skipped.
    void ShowMotorData(const std::vector<int>& values);

    // New lists from an alarm definition; the first cause is shown by ShowFirstCause.
    void SetCauses(std::vector<std::string> causes, std::vector<std::string> investigations,
                   std::vector<std::string> corrections);
    void ShowFirstCause();
    void ShowPrevCause();
    void ShowNextCause();

private:
    void ShowPage(const std::optional<CausePager::Page>& page);

    CausePager m_pager;
};
