#pragma once
// The trace dialog's trigger page (resource 279): the trigger condition, the pre-trigger and a list with a
// row for trigger A and one for trigger B (target, level, edge). Its texts and the list's columns and rows
// come from the interface file; the trace dialog writes what it shows.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class QLabel;
class QTreeWidget;

class CSubTriggerDlg : public QWidget {
    Q_OBJECT
public:
    enum {
        IDD = 279,
        IDC_LIST = 1322,
        IDC_CONDITION_LABEL = 1323,
        IDC_PRETRIGGER_LABEL = 1324,
        IDC_CONDITION = 1424,
        IDC_PRETRIGGER = 1425
    };

    CSubTriggerDlg();

    bool OnInitDialog();
    // Row 0 trigger A, row 1 trigger B; columns 1..3 target, level, edge.
    void SetTriggerRow(int row, const QString& target, const QString& level, const QString& edge);

    QTreeWidget* m_list = nullptr;
    QLabel* m_stcCondition = nullptr;
    QLabel* m_stcPreTrigger = nullptr;
    QFont m_font;
};
